// How a machine is shown to a person: a window, a terminal, or nothing.
//
// A front end shows frames and brings in the user's keys and mouse; the
// machine calls it from its input polls and waits. It never drives a program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Whether the machine should run on the host's clock.
  virtual bool realTime() const = 0;
  // The program looks for input: bring in what the user did since the last
  // call (pushKey, setHostMouse). May end the run by throwing ProgramEnd.
  virtual void pumpInput(Machine& m) = 0;
  // The program has nothing to do until the machine's clock reaches
  // `deadline` (nanoseconds since power on; kNoDeadline: until the user does
  // something): wait for input until then. Return when a key or a mouse
  // event came in (pushKey, setHostMouse) or the deadline has come; a wait
  // may also end early for no reason, as the program looks again. A front
  // end on the real clock blocks on the host's input and never spins; one on
  // the virtual clock moves the clock on instead (idleVirtualClock in
  // clock.h), to the deadline or to its next scripted input, whichever
  // comes first. May end the run.
  virtual void waitForInput(Machine& m, std::int64_t deadline) = 0;
  // Time passed in a wait or poll: show the picture if it is due.
  virtual void present(Machine&) {}
  // Time passed in one of the program's own waits (a delay, a step of a
  // wipe, a message's pause), which the screen as it stands lasts through.
  virtual void waited(Machine& m) { present(m); }
  // A speaker tone started.
  virtual void tone(double /*frequency*/, double /*seconds*/) {}
  // The program ended by itself; the last screen stays as it was left.
  virtual void finish(Machine&) {}
  // What the user should know after the run (a picture drawn more plainly
  // than it could have been), printed once the screen is back.
  virtual std::vector<std::string> notes() const { return {}; }
};

}  // namespace platform
