// The render layer's records of one viewer run. The program object owns one
// Engine; the routines of render and graphics take it (or the narrower
// records they need). A plain record: a test makes a fresh one per case.
#pragma once

#include "platform/machine.h"
#include "viewer/render/screens/mini_screen.h"
#include "viewer/render/screens/text_screen.h"
#include "viewer/render/state/interpreter.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine {
  explicit Engine(platform::Machine& m) : machine(m) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  platform::Machine& machine;
  ViewerSettings settings;
  TextScreen screen;     // the window form's drawing state, and the attribute and saved place
  ReaderState reader;    // the reader of art's own: escape state, parameters, Avatar collection
  DrawingState drawing;  // the state layer's own: insert mode, repeats, the modem's line
  PageForm page;         // the page form's cursor and what it held back
  ScrollbackBuffer scrollback;
  MiniScreen mini;  // the 640x480 overview's own position and attribute
};

// The text screen as the start-up sets it, with the interpreters idle.
inline void initScreen(Engine& e) {
  resetInterpreter(e);
  initScreen(e.machine, e.screen);
}

}  // namespace vorlan
