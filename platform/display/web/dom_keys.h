// A browser's key events in the programs' BIOS keys. Kept apart from the
// page so the table can be checked on any host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// Modifier bits of a key event, as the page sends them.
namespace dom_mod {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

// A keydown from the page: `name` is the event's `key` when it names a key
// ("ArrowDown", "F1", "Enter"), `character` the code point it types when it
// is one character (then `name` is empty). Nothing for keys the PC has no
// BIOS key for, and for text a Ctrl or Alt chord turns into a browser's own
// shortcut.
std::optional<BiosKey> biosKeyForDomKey(std::string_view name, char32_t character, int modifiers);

}  // namespace platform
