#include "platform/display/window/key_map.h"

#include <SDL.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"

namespace platform {
namespace {

struct ExtendedKey {
  SDL_Keycode key;
  SDL_Keycode keypad;  // the same key on the keypad with Num Lock off
  std::uint8_t scan;
  std::uint8_t ctrlScan;  // 0: no Ctrl form through AH=00h; the plain key is given
};

// The grey keys and their Ctrl forms, as the BIOS reports them.
constexpr ExtendedKey kExtended[] = {
    {SDLK_HOME, SDLK_KP_7, scan::Home, 119},   {SDLK_UP, SDLK_KP_8, scan::Up, 0},
    {SDLK_PAGEUP, SDLK_KP_9, scan::PgUp, 132}, {SDLK_LEFT, SDLK_KP_4, scan::Left, 115},
    {SDLK_RIGHT, SDLK_KP_6, scan::Right, 116}, {SDLK_END, SDLK_KP_1, scan::End, 117},
    {SDLK_DOWN, SDLK_KP_2, scan::Down, 0},     {SDLK_PAGEDOWN, SDLK_KP_3, scan::PgDn, 118},
    {SDLK_INSERT, SDLK_KP_0, scan::Insert, 0}, {SDLK_DELETE, SDLK_KP_PERIOD, scan::Delete, 0},
};

std::uint8_t letterScan(char letter) { return keyFromChar(static_cast<std::uint8_t>(letter)).scan; }

}  // namespace

std::optional<BiosKey> biosKeyForKeyDown(std::int32_t keycode, std::uint16_t modifiers) {
  bool shift = modifiers & KMOD_SHIFT;
  bool ctrl = modifiers & KMOD_CTRL;
  bool alt = modifiers & KMOD_ALT;
  bool numLock = modifiers & KMOD_NUM;

  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    int n = keycode - SDLK_F1;
    int base = alt ? 104 : ctrl ? 94 : shift ? 84 : scan::F1;
    return BiosKey{0, static_cast<std::uint8_t>(base + n)};
  }
  for (const auto& e : kExtended) {
    bool keypad = keycode == e.keypad;
    if (keycode != e.key && !keypad) continue;
    // With Num Lock on the keypad types digits, which come as text.
    if (keypad && numLock) return std::nullopt;
    if (ctrl && e.ctrlScan) return BiosKey{0, e.ctrlScan};
    return BiosKey{0, e.scan};
  }
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (alt) return std::nullopt;  // the window's own full-screen key
      return BiosKey{static_cast<std::uint8_t>(ctrl ? 10 : 13), scan::Enter};
    case SDLK_ESCAPE: return BiosKey{27, scan::Esc};
    case SDLK_BACKSPACE: return BiosKey{static_cast<std::uint8_t>(ctrl ? 127 : 8), scan::Backspace};
    case SDLK_TAB: return shift ? BiosKey{0, scan::Tab} : BiosKey{9, scan::Tab};
    default: break;
  }
  // Ctrl with a letter gives the control code; the host sends no text then.
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z) {
    char letter = static_cast<char>(keycode);
    return BiosKey{static_cast<std::uint8_t>(letter - 'a' + 1), letterScan(letter)};
  }
  return std::nullopt;
}

std::vector<BiosKey> biosKeysForText(std::string_view utf8) {
  std::vector<BiosKey> keys;
  while (!utf8.empty()) {
    const Utf8Char c = decodeUtf8(utf8);
    // A stray byte, or a sequence the text cuts short, is skipped.
    utf8.remove_prefix(c.valid ? c.length : 1);
    if (!c.valid) continue;
    // Control characters come from key presses; their CP437 pictures typed
    // as text would otherwise act as Ctrl keys.
    int code = c.code < 0x80 ? static_cast<int>(c.code) : unicodeToCp437(c.code);
    if (code < 0x20 || code == 0x7F) continue;
    keys.push_back(keyFromChar(static_cast<std::uint8_t>(code)));
  }
  return keys;
}

}  // namespace platform
