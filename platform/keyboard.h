// BIOS keyboard services (INT 16h) over a 15-key buffer.
#pragma once

#include <optional>

#include "platform/keys.h"
#include "platform/machine.h"

namespace platform {

// From a front end: puts a key into the buffer. A full buffer drops it (and
// the real BIOS beeped); returns whether it was taken.
bool pushKey(Machine& m, BiosKey key);
bool keyboardEmpty(const Machine& m);
bool keyboardFull(const Machine& m);

// AH=01h/00h without waiting: the next key, or nothing. Polls the front end
// first; an empty poll lets a little time pass (see clock.h).
std::optional<BiosKey> readKeyNoWait(Machine& m);
// As readKeyNoWait, for a loop that polls between pieces of work rather
// than idling (drawing a file line by line): under the real clock an empty
// poll only shows the picture when due and keeps the processor; the virtual
// clock moves on as for any poll, so scripted waits still arrive.
std::optional<BiosKey> pollKeyBusy(Machine& m);
// As keyAvailable, for a loop that looks between pieces of work, as
// pollKeyBusy does: the key stays in the buffer.
bool keyAvailableBusy(Machine& m);
// AH=00h: waits for a key.
BiosKey readKeyWait(Machine& m);

// The idle point of a loop that has nothing to do until the machine's clock
// reaches `deadline` (nanoseconds since power on, see clock.h; kNoDeadline:
// until the user does something): returns when a key or a mouse event has
// come in or the deadline has come, and at once when a key waits. Under the
// real clock the front end blocks on the host's input; under the virtual
// clock time jumps to the deadline or to the next scripted input. Shows the
// picture when it is due. May end the run.
void waitForInputUntil(Machine& m, std::int64_t deadline);
// As readKeyNoWait and keyAvailable for such a loop: an empty poll waits
// with waitForInputUntil, and whatever came in is read at the next poll.
std::optional<BiosKey> readKeyUntil(Machine& m, std::int64_t deadline);
bool keyAvailableUntil(Machine& m, std::int64_t deadline);
// AH=01h: whether a key waits, leaving it in the buffer.
bool keyAvailable(Machine& m);

// The BIOS key for a named key ("Enter", "F1", "Up", "a" ...), as a keyboard
// would deliver it; nothing when the name is unknown.
std::optional<BiosKey> keyFromName(std::string_view name);
// The BIOS key for a CP437 character typed as text.
BiosKey keyFromChar(std::uint8_t ch);

}  // namespace platform
