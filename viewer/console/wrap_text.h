// A text cut into lines for a screen of fixed width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// A text cut into lines of at most `width` characters, at blanks where
// there are any.
std::vector<std::string> wrapText(std::string_view text, std::size_t width);

}  // namespace vorlan
