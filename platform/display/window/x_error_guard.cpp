// SDL wakes its own event wait by sending a message to the window over a
// second connection to the X server. When a key ends the program, that
// message may reach the server after the window was destroyed on the first
// connection: the server answers with BadWindow, and the X library's default
// handler prints the error and ends the process with status 1 when SDL
// closes that connection. The message was only ever a wake-up, so that one
// error is dropped; every other error goes to the handler that was there.
//
// SDL puts back the handler it found before it closes its connections, so
// this one has to be in place before SDL starts.
#include "platform/display/window/x_error_guard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace platform {
namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);

XErrorHandler previousHandler = nullptr;

int dropLateWakeups(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void guardAgainstLateWakeups() {
  static bool done = false;
  if (done) return;
  done = true;
  // The same library SDL loads for its X11 video; stays loaded for the run.
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (!library) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
  if (set) previousHandler = set(dropLateWakeups);
}

}  // namespace platform
