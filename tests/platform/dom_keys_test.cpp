// A browser's key events as the BIOS delivers them.
#include <gtest/gtest.h>

#include "platform/display/web/dom_keys.h"

namespace platform {
namespace {

struct DomCase {
  const char* name;
  char32_t character;
  int modifiers;
  int ascii;  // -1: the event delivers nothing
  int scan;
};

TEST(DomKeys, EventsArriveAsTheBiosGivesThem) {
  using namespace dom_mod;
  const DomCase cases[] = {
      {"ArrowUp", 0, 0, 0, 72},
      {"ArrowDown", 0, 0, 0, 80},
      {"PageDown", 0, 0, 0, 81},
      {"Delete", 0, 0, 0, 83},
      {"ArrowLeft", 0, Ctrl, 0, 115},
      {"PageUp", 0, Ctrl, 0, 132},
      {"F1", 0, 0, 0, 59},
      {"F10", 0, 0, 0, 68},
      {"F1", 0, Shift, 0, 84},
      {"F2", 0, Ctrl, 0, 95},
      {"F3", 0, Alt, 0, 106},
      {"Enter", 0, 0, 13, 28},
      {"Enter", 0, Ctrl, 10, 28},
      {"Escape", 0, 0, 27, 1},
      {"Backspace", 0, 0, 8, 14},
      {"Tab", 0, 0, 9, 15},
      {"Tab", 0, Shift, 0, 15},
      {"", U'a', 0, 'a', 30},
      {"", U'A', Shift, 'A', 30},
      {"", U' ', 0, ' ', 57},
      {"", U'a', Ctrl, 1, 30},
      {"", U'Z', Ctrl | Shift, 26, 44},
      // Characters beyond ASCII come in code page 437.
      {"", U'é', 0, 0x82, 0},
      {"", U'░', 0, 0xB0, 0},
      // Keys and characters the PC has no key for bring nothing.
      {"", U'€', 0, -1, 0},
      {"", U'1', Ctrl, -1, 0},
      {"", U'x', Alt, -1, 0},
      {"Enter", 0, Alt, -1, 0},
      {"Shift", 0, Shift, -1, 0},
      {"F11", 0, 0, -1, 0},
      {"F", 0, 0, -1, 0},
      {"Fx", 0, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " U+" + std::to_string(c.character));
    auto key = biosKeyForDomKey(c.name, c.character, c.modifiers);
    if (c.ascii < 0) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, c.ascii);
    if (c.scan) {
      EXPECT_EQ(key->scan, c.scan);
    }
  }
}

}  // namespace
}  // namespace platform
