// The ANSI and Avatar interpreter: one state machine fed a byte at a time,
// with two drawing forms. The window form draws at the text screen's cursor
// inside its window and scrolls it; the page form draws on the fixed 80x24
// page (rows 1-24 of video page 0) and answers "page full" instead of
// scrolling. The state lives in InterpreterState, survives between calls and
// between files, and is never reset when a view starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlan {

struct Engine;

// The parameters of an ESC [ sequence. The page form keeps its own copy.
struct SequenceParams {
  std::array<std::int16_t, 11> params{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int16_t paramCount = 0;
  std::int16_t paramValue = 0;
  bool paramPresent = false;
};

// avatarCommand values beyond the ^V command numbers 1-13.
inline constexpr std::int16_t kAvatarRepeatChar = 100;  // ^Y ch count
inline constexpr std::int16_t kAvatarPatternLength = 25;
inline constexpr std::int16_t kAvatarPatternBytes = 27;
inline constexpr std::int16_t kAvatarPatternCount = 28;

// An expanded repeat pattern never grows beyond this many bytes (a few
// screens of cells); groups that would pass it are left as they stand.
inline constexpr std::size_t kMaxExpandedPattern = 8192;
// Nor does one pattern repeat feed more bytes than a pattern without nested
// groups can (255 bytes, 255 times): nesting must not turn a few bytes of a
// file into hours of drawing at a slow delay.
inline constexpr std::size_t kMaxRepeatOutput = 255 * 255;

struct InterpreterState {
  std::int16_t escState = 0;     // 0 idle, 1 ESC seen, 2 in a sequence or Avatar code
  SequenceParams window;         // window form
  SequenceParams page;           // page form
  std::int16_t musicState = 0;   // 0 none, 1 ESC [ ... M seen, 2 skipping music text

  std::int16_t avatarCount = 0;  // 0 none, -1 command byte awaited, n > 0 bytes awaited
  std::int16_t avatarCommand = 0;
  std::array<std::uint8_t, 256> avatarArgs{};
  std::int16_t avatarArgLength = 0;
  std::array<std::uint8_t, 256> avatarPattern{};
  std::int16_t avatarPatternLength = 0;
  bool insertMode = false;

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
};

// The attribute after an SGR sequence whose parameters are stored.
std::int16_t sgrAttribute(std::int16_t attribute, const SequenceParams& params, bool monochrome,
                          const std::array<std::int16_t, 8>& colourMap);

// A repeat pattern with its complete nested repeat groups expanded (each
// replacement scanned again), never longer than kMaxExpandedPattern.
std::string expandPattern(std::string_view pattern);

// Back to idle, as at start-up (parameters, Avatar collection and insert
// mode cleared); the page cursor is left alone.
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

// A byte outside any sequence: window form and page form (the latter
// returns the page-full answer).
void putChar(Engine& e, std::uint8_t b);
bool putPageChar(Engine& e, std::uint8_t b);

}  // namespace vorlan
