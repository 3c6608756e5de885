// Host keys to the keys a PC BIOS delivers: ASCII code and scan code, or NUL
// and the scan code for a key with no character (arrows, function keys).
//
// Characters come from the host's text input, so the user's own keyboard
// layout decides what a key types; only keys without a character, and
// control combinations, are taken from the key events themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// A key press (SDL key code and modifier state) that the BIOS would deliver
// on its own; nothing for keys that arrive as typed text or that a PC
// keyboard does not have.
std::optional<BiosKey> biosKeyForKeyDown(std::int32_t keycode, std::uint16_t modifiers);

// Typed text (UTF-8) as the keys of its CP437 characters; characters the code
// page lacks are dropped rather than turned into something else.
std::vector<BiosKey> biosKeysForText(std::string_view utf8);

}  // namespace platform
