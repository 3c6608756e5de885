// The keys both programs know, in one place: the scan codes a PC keyboard
// sends, and the text form the programs read keys in (a KeyCode).
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace platform {

// Scan codes of the keys the programs use.
namespace scan {
inline constexpr std::uint8_t Esc = 1, Backspace = 14, Tab = 15, Enter = 28, Space = 57;
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PgDn = 81, Insert = 82, Delete = 83;
}  // namespace scan

// A key as text: empty when none waits, one character for an ordinary key,
// NUL followed by the scan code for an extended key.
using KeyCode = std::string;

inline KeyCode extendedKey(std::uint8_t scanCode) {
  return KeyCode{'\0', static_cast<char>(scanCode)};
}

// A BIOS key in text form. Keys of the grey block may come with E0h in place
// of NUL; they read as extended keys too.
inline KeyCode keyCodeOf(BiosKey key) {
  if (key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0)) return extendedKey(key.scan);
  return KeyCode(1, static_cast<char>(key.ascii));
}

// The keys the programs compare against, by name.
namespace key {
inline const KeyCode F1 = extendedKey(scan::F1), F2 = extendedKey(scan::F2),
                     F3 = extendedKey(scan::F3), F4 = extendedKey(scan::F4),
                     F5 = extendedKey(scan::F5), F6 = extendedKey(scan::F6),
                     F7 = extendedKey(scan::F7), F8 = extendedKey(scan::F8),
                     F9 = extendedKey(scan::F9), F10 = extendedKey(scan::F10);
inline const KeyCode Home = extendedKey(scan::Home), Up = extendedKey(scan::Up),
                     PgUp = extendedKey(scan::PgUp), Left = extendedKey(scan::Left),
                     Right = extendedKey(scan::Right), End = extendedKey(scan::End),
                     Down = extendedKey(scan::Down), PgDn = extendedKey(scan::PgDn),
                     Insert = extendedKey(scan::Insert), Delete = extendedKey(scan::Delete);
inline const KeyCode Backspace = "\b", Tab = "\t", Enter = "\r", Escape = "\x1b", Space = " ";
}  // namespace key

}  // namespace platform
