// A file that cannot be read (a pack's entry that is encrypted, damaged or
// packed in a way the viewer cannot unpack; a file the system refuses):
// the reason is shown where the art would have been.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

// The file's name and the reason (host text, UTF-8) from row 3 of the art
// window down, under the prompt of a file that cannot be opened on row 1;
// how the user ended it, as that prompt says.
ViewEnd showReadFailure(Engine& e, std::string_view shownName, const std::string& reason);

}  // namespace vorlan
