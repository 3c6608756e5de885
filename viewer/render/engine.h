// The render layer's records of one viewer run. The program object owns one
// Engine; the routines of render and graphics take it (or the narrower
// records they need). A plain record: a test makes a fresh one per case.
#pragma once

#include "platform/machine.h"
#include "viewer/render/interpreter.h"
#include "viewer/render/mini_screen.h"
#include "viewer/render/text_screen.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine {
  // The interpreter waits as the viewer's delay asks, read afresh for every
  // drawn character (+ and - change it in the middle of a file).
  explicit Engine(platform::Machine& m) : machine(m) {
    interpreter.pacing = [this] {
      return CharacterWait{drawingDelay(settings), lineDelayNanos(settings)};
    };
  }
  // The pacing points into this engine: it stays where it was made.
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  platform::Machine& machine;
  ViewerSettings settings;
  TextScreen screen;
  InterpreterState interpreter;
  ScrollbackBuffer scrollback;
  MiniScreen mini;  // the 640x480 overview's own position, attribute and parsing
};

// The text screen as the start-up sets it, with the interpreters idle.
inline void initScreen(Engine& e) {
  initScreen(e.machine, e.screen);
  resetInterpreter(e.interpreter);
}

}  // namespace vorlan
