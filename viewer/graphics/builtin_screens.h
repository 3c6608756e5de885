// The viewer's two built-in ANSI screens: the title and the browser frame.
#pragma once

#include <string>

namespace vorlan {

inline constexpr int kTitleScreen = 1;
inline constexpr int kBrowserFrame = 2;

// The ANSI text of screen 1 (TitleScreen) or 2 (BrowserFrame), put together
// from its pieces; any other number gives an empty text.
std::string builtinScreen(int number);

}  // namespace vorlan
