// The ANSI and Avatar interpreter: the reader of art (art_tokens.h) over two
// drawing forms. The window form draws at the text screen's cursor
// inside its window and scrolls it; the page form draws on the fixed 80x24
// page (rows 1-24 of video page 0) and answers "page full" instead of
// scrolling. The state lives in InterpreterState, survives between calls and
// between files, and is never reset when a view starts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "viewer/render/ansi_rules.h"
#include "viewer/render/modem_pace.h"

namespace vorlan {

struct Engine;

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

// An expanded repeat pattern never grows beyond this many bytes (a few
// screens of cells); groups that would pass it are left as they stand.
inline constexpr std::size_t kMaxExpandedPattern = 8192;
// Nor does one pattern repeat feed more bytes than a pattern without nested
// groups can (255 bytes, 255 times): nesting must not turn a few bytes of a
// file into hours of drawing at a slow delay.
inline constexpr std::size_t kMaxRepeatOutput = 255 * 255;

// How long the window form waits before each drawn character, in
// retraceDelay units (0: not at all). Asked again for every character, so
// that a delay changed in the middle of a file counts from the next one.
// At the fastest level a modem's line may pace the characters instead:
// lineNanos is the time one takes to come in.
struct CharacterWait {
  int units = 0;
  std::int64_t lineNanos = 0;
  bool any() const { return units > 0 || lineNanos > 0; }
};
using CharacterPacing = std::function<CharacterWait()>;

struct InterpreterState {
  EscState escState = EscState::Idle;
  SequenceParams window;  // window form
  SequenceParams page;    // page form
  MusicState musicState = MusicState::None;

  std::int16_t avatarCount = 0;  // 0 none, kAvatarCommandAwaited, or bytes awaited
  AvatarCommand avatarCommand = AvatarCommand::None;
  std::array<std::uint8_t, 256> avatarArgs{};
  std::int16_t avatarArgLength = 0;
  std::array<std::uint8_t, 256> avatarPattern{};
  std::int16_t avatarPatternLength = 0;
  bool insertMode = false;
  // Whether ^V and ^Y start Avatar codes. They do in Avatar files and in the
  // programs' own screens; in every other file they are drawn as the
  // characters they are (many ANSI pieces draw with them).
  bool avatarCodes = true;

  // The page form's cursor, 1..80 and 1..24.
  std::int16_t pageCol = 1;
  std::int16_t pageRow = 1;

  // How deep repeats are being fed inside repeats; a repeat that completes
  // while one is already running is drawn as it stands, not repeated.
  std::int16_t repeatDepth = 0;

  // The window form's expanded pattern while it is being fed.
  std::string windowExpansion;

  // Page form: repeat output still to draw after the page filled up, drawn
  // (in this order) before the next byte fed to the page form, or by
  // flushPagePending: characters still to draw, an expanded pattern with the
  // repetitions left, and input bytes that arrived while the page was full.
  std::string pendingDraw;
  std::size_t pendingDrawPos = 0;
  std::string pendingPattern;
  std::size_t pendingPos = 0;
  std::int32_t pendingRepeats = 0;
  std::string heldInput;
  std::size_t heldPos = 0;

  // The last cursor position report asked for by ESC [ n. The viewer has no
  // peer to answer, so it is kept here and otherwise dropped.
  std::string positionReport;

  // The per-character wait of the window form; none when empty. The engine
  // sets it up from the viewer's delay and line speed.
  CharacterPacing pacing;
  ModemPace line;  // where a line that paces the characters stands
};

// A repeat pattern with its complete nested repeat groups expanded (each
// replacement scanned again), never longer than kMaxExpandedPattern.
std::string expandPattern(std::string_view pattern);

// Back to idle, as at start-up (parameters, Avatar collection, insert mode
// and held-back page output cleared); the page cursor and the pacing are
// left alone.
void resetInterpreter(InterpreterState& state);

// Window form.
void feedByte(Engine& e, std::uint8_t b);
void feedText(Engine& e, std::string_view text);
// Page form. Returns true when output passed below row 24 (the cursor is
// then left on row 24): the page is full.
bool feedPageByte(Engine& e, std::uint8_t b);
// Draws repeat output the page form had to hold back when the page filled
// up. Call it at the end of the input until it returns false; returns true
// when the page filled up again.
bool flushPagePending(Engine& e);
bool pagePending(const InterpreterState& state);
// Forgets what the page form held back: it belongs to the file it came from.
void dropPagePending(InterpreterState& state);

}  // namespace vorlan
