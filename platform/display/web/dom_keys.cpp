#include "platform/display/web/dom_keys.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/keys.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
  std::uint8_t ctrlScan;  // 0: no Ctrl form; the plain key is given
};

// The grey keys and their Ctrl forms, as the BIOS reports them.
constexpr NamedKey kGreyKeys[] = {
    {"Home", scan::Home, 119},      {"ArrowUp", scan::Up, 0},         {"PageUp", scan::PgUp, 132},
    {"ArrowLeft", scan::Left, 115}, {"ArrowRight", scan::Right, 116}, {"End", scan::End, 117},
    {"ArrowDown", scan::Down, 0},   {"PageDown", scan::PgDn, 118},    {"Insert", scan::Insert, 0},
    {"Delete", scan::Delete, 0},
};

std::optional<BiosKey> functionKey(std::string_view name, int modifiers) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 10) return std::nullopt;
  int base = modifiers & dom_mod::Alt     ? 104
             : modifiers & dom_mod::Ctrl  ? 94
             : modifiers & dom_mod::Shift ? 84
                                          : scan::F1;
  return BiosKey{0, static_cast<std::uint8_t>(base + n - 1)};
}

}  // namespace

std::optional<BiosKey> biosKeyForDomKey(std::string_view name, char32_t character, int modifiers) {
  bool ctrl = modifiers & dom_mod::Ctrl;
  bool alt = modifiers & dom_mod::Alt;
  if (name.empty()) {
    if (alt) return std::nullopt;
    // Ctrl with a letter gives the control code.
    if (ctrl) {
      char32_t lower = character | 0x20;
      if (lower < U'a' || lower > U'z') return std::nullopt;
      BiosKey letter = keyFromChar(static_cast<std::uint8_t>(lower));
      return BiosKey{static_cast<std::uint8_t>(lower - U'a' + 1), letter.scan};
    }
    int code = character < 0x80 ? static_cast<int>(character) : unicodeToCp437(character);
    // Control characters come from their own keys.
    if (code < 0x20 || code == 0x7F) return std::nullopt;
    return keyFromChar(static_cast<std::uint8_t>(code));
  }
  if (auto f = functionKey(name, modifiers)) return f;
  for (const auto& k : kGreyKeys) {
    if (name != k.name) continue;
    if (ctrl && k.ctrlScan) return BiosKey{0, k.ctrlScan};
    return BiosKey{0, k.scan};
  }
  if (name == "Enter") {
    if (alt) return std::nullopt;
    return BiosKey{static_cast<std::uint8_t>(ctrl ? 10 : 13), scan::Enter};
  }
  if (name == "Escape") return BiosKey{27, scan::Esc};
  if (name == "Backspace")
    return BiosKey{static_cast<std::uint8_t>(ctrl ? 127 : 8), scan::Backspace};
  if (name == "Tab") {
    return modifiers & dom_mod::Shift ? BiosKey{0, scan::Tab} : BiosKey{9, scan::Tab};
  }
  return std::nullopt;
}

}  // namespace platform
