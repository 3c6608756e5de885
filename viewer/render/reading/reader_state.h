// The reader's own state, kept between calls apart from anything drawn:
// the escape state and parameters of each lane, skipped music, and the
// Avatar code being collected.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/render/reading/ansi_rules.h"

namespace vorlan {

// avatarCount while the command byte after ^V is awaited; 0 means no Avatar
// code is pending, n > 0 that n argument bytes are.
inline constexpr std::int16_t kAvatarCommandAwaited = -1;

// What the Avatar bytes being collected are for: a ^V command (its command
// byte), a stage of the ^V ^Y pattern repeat, or the ^Y character repeat.
enum class AvatarCommand : std::int16_t {
  None = 0,
  SetAttribute = 0x01,      // ^V ^A attr: the drawing attribute
  BlinkOn = 0x02,           // ^V ^B: blink bit set
  Up = 0x03,                // ^V ^C: one row up, inside the window
  Down = 0x04,              // ^V ^D: one row down
  Left = 0x05,              // ^V ^E: one column left
  Right = 0x06,             // ^V ^F: one column right
  ClearToEndOfLine = 0x07,  // ^V ^G: blanks from the cursor to the right edge
  GoTo = 0x08,              // ^V ^H row col: absolute, clamped to the window
  InsertOn = 0x09,          // ^V ^I: drawn characters push the row right
  ScrollUp = 0x0A,          // ^V ^J lines top left bottom right: scroll an area up
  ScrollDown = 0x0B,        // ^V ^K: the same, down
  ClearArea = 0x0C,         // ^V ^L attr lines cols: blanks an area from the cursor
  FillArea = 0x0D,          // ^V ^M attr char lines cols: fills an area from the cursor
  DeleteChar = 0x0E,        // ^V ^N: the rest of the row moves left
  PatternRepeat = 0x19,     // ^V ^Y n P1..Pn count: a pattern fed count times
  // The stages of the pattern repeat after its command byte. The first
  // shares the command byte's number: its argument is the pattern length.
  PatternLength = 25,
  PatternBytes = 27,
  PatternCount = 28,
  RepeatChar = 100,  // ^Y char count: a character drawn count times
};

// Who reads: each text form and the overview keep their own parameters;
// the two text forms share one escape state, the overview has its own.
enum class ReaderLane : std::uint8_t { Window, Page, Overview };

// The reader's own state, apart from anything drawn: input may be cut
// anywhere between calls.
struct ReaderState {
  EscState escState = EscState::Idle;  // the text forms'
  SequenceParams window;               // window form
  SequenceParams page;                 // page form
  EscState overviewEscState = EscState::Idle;
  SequenceParams overview;
  MusicState musicState = MusicState::None;  // shared by every lane

  // The Avatar code being collected, shared by every lane (the overview's
  // ESC clears the count too).
  std::int16_t avatarCount = 0;  // 0 none, kAvatarCommandAwaited, or bytes awaited
  AvatarCommand avatarCommand = AvatarCommand::None;
  std::array<std::uint8_t, 256> avatarArgs{};
  std::int16_t avatarArgLength = 0;
  std::array<std::uint8_t, 256> avatarPattern{};
  std::int16_t avatarPatternLength = 0;
  // Whether ^V and ^Y start Avatar codes. They do in Avatar files and in the
  // programs' own screens; in every other file they are drawn as the
  // characters they are (many ANSI pieces draw with them). The overview
  // never reads them as codes.
  bool avatarCodes = true;

  // Input the page form took while its page was full (a byte that ended a
  // mode sequence whose bytes filled it, or bytes fed while output was held
  // back): read again, in order, at the start of the next page.
  std::string heldInput;
  std::size_t heldPos = 0;
};

}  // namespace vorlan
