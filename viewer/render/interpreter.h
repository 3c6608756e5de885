// The ANSI and Avatar interpreter, in three layers as terminal libraries
// build one:
//
//  - the reader (art_parser.h, art_reader.h) turns bytes into runs of
//    characters, control bytes, ESC [ sequences and Avatar codes, and keeps
//    its own state: the escape state, the parameters, skipped music and the
//    Avatar code being collected;
//  - the state (art_state.h) carries each out once, for every screen: the
//    cursor, the attribute, the saved position, insert mode, repeats and the
//    pace;
//  - the screens (window_screen.cpp, page_screen.cpp, overview_screen.cpp,
//    cell_screen.h) only put runs, fill, scroll and say what happens past
//    their bottom.
//
// Here are the records the layers keep between calls (they survive between
// files and are never reset when a view starts) and the entry points of the
// two text forms: the window form draws at the text screen's cursor inside
// its window and scrolls it; the page form draws on the fixed 80x24 page
// (rows 1-24 of video page 0) and answers "page full" instead of scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/render/ansi_rules.h"
#include "viewer/render/art_pace.h"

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

// What a screen holds back once its page is full, drawn (in this order)
// before anything else on the next page: characters still to draw, then an
// expanded pattern with the repetitions left.
struct HeldOutput {
  std::string draw;
  std::size_t drawPos = 0;
  std::string pattern;
  std::size_t patternPos = 0;
  std::int32_t repeats = 0;

  bool any() const { return drawPos < draw.size() || repeats > 0; }
  void clear() {
    draw.clear();
    drawPos = 0;
    pattern.clear();
    patternPos = 0;
    repeats = 0;
  }
};

// The state layer's own, shared by every screen of the engine.
struct DrawingState {
  bool insertMode = false;  // ^V ^I: drawn characters push the row right
  // How deep repeats are being fed inside repeats; a repeat that completes
  // while one is already running is drawn as it stands, not repeated.
  std::int16_t repeatDepth = 0;
  // The last cursor position report asked for by ESC [ n. The viewer has no
  // peer to answer, so it is kept here and otherwise dropped.
  std::string positionReport;
  ModemPace line;        // where a modem's line that paces the drawing stands
  HeldOutput expansion;  // a pattern of the window or the overview while it is fed
};

// The page form's own cursor (1..80, 1..24) and what it held back when the
// page filled up.
struct PageForm {
  std::int16_t col = 1;
  std::int16_t row = 1;
  HeldOutput held;
};

// A repeat pattern with its complete nested repeat groups expanded (each
// replacement scanned again), never longer than kMaxExpandedPattern.
std::string expandPattern(std::string_view pattern);

// Back to idle, as at start-up (parameters, Avatar collection, insert mode
// and held-back page output cleared); the page cursor and the pace are left
// alone.
void resetInterpreter(Engine& e);

// Window form.
void feedByte(Engine& e, std::uint8_t b);
void feedText(Engine& e, std::string_view text);
// Page form. Returns true when output passed below row 24 (the cursor is
// then left on row 24): the page is full.
bool feedPageByte(Engine& e, std::uint8_t b);
// Draws what the page form had to hold back when the page filled up, then
// the input that waited behind it. Call it at the end of the input until it
// returns false; returns true when the page filled up again.
bool flushPagePending(Engine& e);
bool pagePending(const Engine& e);
// Forgets what the page form held back: it belongs to the file it came from.
void dropPagePending(Engine& e);

}  // namespace vorlan
