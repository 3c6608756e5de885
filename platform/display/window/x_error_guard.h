// On X11 desktops, a guard against one error SDL can leave behind when a
// window closes. See x_error_guard.cpp.
#pragma once

namespace platform {

// Call before SDL starts its video. Harmless where there is no X library.
void guardAgainstLateWakeups();

}  // namespace platform
