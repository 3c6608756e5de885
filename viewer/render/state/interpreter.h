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

#include "viewer/render/reading/ansi_rules.h"
#include "viewer/render/reading/reader_state.h"
#include "viewer/render/state/art_pace.h"

namespace vorlan {

struct Engine;

// An expanded repeat pattern never grows beyond this many bytes (a few
// screens of cells); groups that would pass it are left as they stand.
inline constexpr std::size_t kMaxExpandedPattern = 8192;
// Nor does one pattern repeat feed more bytes than a pattern without nested
// groups can (255 bytes, 255 times): nesting must not turn a few bytes of a
// file into hours of drawing at a slow delay.
inline constexpr std::size_t kMaxRepeatOutput = 255 * 255;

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
