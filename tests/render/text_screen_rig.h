// A fresh engine on a fresh machine, aimed like the 25-line view: window
// 1-80 x 1-24 on the displayed page, attribute 7, cursor at the top left.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/render/engine.h"

namespace render_test {

struct Rig {
  std::unique_ptr<platform::Machine> machine = vorlan_test::makeMachine();
  vorlan::Engine engine{*machine};

  Rig() {
    vorlan::initScreen(engine);
    vorlan::setWindow(*machine, engine.screen, -1, 1, 1, 80, 24);
  }
  void feed(std::string_view bytes) { vorlan::feedText(engine, bytes); }
  // Feeds the page form; true when any byte answered that the page is full.
  bool feedPage(std::string_view bytes) {
    bool full = false;
    for (char c : bytes) full = vorlan::feedPageByte(engine, static_cast<std::uint8_t>(c)) || full;
    return full;
  }
  std::string row(int r) const { return vorlan_test::screenRow(*machine, r); }
  int ch(int r, int c) const { return vorlan_test::cellChar(*machine, r, c); }
  int attr(int r, int c) const { return vorlan_test::cellAttr(*machine, r, c); }
  int col() const { return engine.screen.cursorCol; }
  int line() const { return engine.screen.cursorRow; }
  int attribute() const { return engine.screen.attribute; }
  // Text of a row with trailing blanks removed.
  std::string text(int r) const {
    std::string s = row(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

}  // namespace render_test
