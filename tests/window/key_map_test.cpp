// Host keys and typed text as the BIOS delivers them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/display/window/key_map.h"

namespace platform {
namespace {

struct KeyCase {
  SDL_Keycode key;
  std::uint16_t mod;
  int ascii;  // -1: the key delivers nothing by itself
  int scan;
};

TEST(KeyMap, KeysWithoutCharactersArriveAsTheBiosGivesThem) {
  const KeyCase cases[] = {
      {SDLK_UP, KMOD_NONE, 0, 72},
      {SDLK_DOWN, KMOD_NONE, 0, 80},
      {SDLK_LEFT, KMOD_NONE, 0, 75},
      {SDLK_RIGHT, KMOD_NONE, 0, 77},
      {SDLK_HOME, KMOD_NONE, 0, 71},
      {SDLK_END, KMOD_NONE, 0, 79},
      {SDLK_PAGEUP, KMOD_NONE, 0, 73},
      {SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
      {SDLK_INSERT, KMOD_NONE, 0, 82},
      {SDLK_DELETE, KMOD_NONE, 0, 83},
      {SDLK_F1, KMOD_NONE, 0, 59},
      {SDLK_F8, KMOD_NONE, 0, 66},
      {SDLK_F10, KMOD_NONE, 0, 68},
      {SDLK_F1, KMOD_LSHIFT, 0, 84},
      {SDLK_F2, KMOD_RCTRL, 0, 95},
      {SDLK_F3, KMOD_LALT, 0, 106},
      {SDLK_RETURN, KMOD_NONE, 13, 28},
      {SDLK_KP_ENTER, KMOD_NONE, 13, 28},
      {SDLK_ESCAPE, KMOD_NONE, 27, 1},
      {SDLK_BACKSPACE, KMOD_NONE, 8, 14},
      {SDLK_TAB, KMOD_NONE, 9, 15},
      {SDLK_TAB, KMOD_LSHIFT, 0, 15},
      {SDLK_LEFT, KMOD_LCTRL, 0, 115},
      {SDLK_PAGEUP, KMOD_LCTRL, 0, 132},
      {SDLK_a, KMOD_LCTRL, 1, 30},
      {SDLK_z, KMOD_RCTRL, 26, 44},
      // The keypad moves with Num Lock off and types digits (as text) with it on.
      {SDLK_KP_8, KMOD_NONE, 0, 72},
      {SDLK_KP_8, KMOD_NUM, -1, 0},
      {SDLK_KP_PERIOD, KMOD_NONE, 0, 83},
      // Characters come as text, and Alt+Enter belongs to the window.
      {SDLK_a, KMOD_NONE, -1, 0},
      {SDLK_SPACE, KMOD_NONE, -1, 0},
      {SDLK_RETURN, KMOD_LALT, -1, 0},
      {SDLK_LSHIFT, KMOD_LSHIFT, -1, 0},
  };
  for (const auto& c : cases) {
    auto key = biosKeyForKeyDown(c.key, c.mod);
    SCOPED_TRACE(SDL_GetKeyName(c.key) + std::string(" mod ") + std::to_string(c.mod));
    if (c.ascii < 0) {
      EXPECT_FALSE(key.has_value());
    } else {
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->ascii, c.ascii);
      EXPECT_EQ(key->scan, c.scan);
    }
  }
}

TEST(KeyMap, TypedTextBecomesCp437Keys) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> keys;  // (ascii, scan)
  } cases[] = {
      {"a", {{'a', 30}}},
      {"A+ ", {{'A', 30}, {'+', 13}, {' ', 57}}},
      {"\xC3\xA9", {{0x82, 0}}},                         // é
      {"\xC2\xBD\xE2\x96\x91", {{0xAB, 0}, {0xB0, 0}}},  // ½ and a light shade
      {"\xE2\x82\xAC", {}},                              // the euro sign has no CP437 form
      {"\xE2\x98\xBA", {}},                              // a smiling face would act as Ctrl+A
      {"\xFFx\xC3", {{'x', 45}}},                        // broken UTF-8 is skipped
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const auto& k : biosKeysForText(c.text)) got.emplace_back(k.ascii, k.scan);
    EXPECT_EQ(got, c.keys) << c.text;
  }
}

}  // namespace
}  // namespace platform
