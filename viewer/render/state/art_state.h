// The state layer of the interpreter, written once for every screen: it
// carries out what the reader hands it (art_parser.h) and what PCBoard's
// codes ask for. It keeps the cursor, the attribute and the saved position,
// moves the cursor for CR LF BS TAB and wraps at the right edge, carries out
// FF and BEL, ESC [ H f A-D s u J K m n h l, and the Avatar codes: the
// cursor, attribute and area commands, insert mode and the repeats. It waits
// the pace before each drawn character where the screen is paced.
//
// A screen only puts, fills and scrolls, and says where its edges lie and
// what happens past its bottom. Each offers
//
//   using Coord;                          the type of its cursor
//   static constexpr ReaderLane kLane;    where a repeat's bytes are read again
//   static constexpr bool kInserts;       whether ^V ^I pushes its rows
//   Coord& col(); Coord& row();           the cursor, 1-based
//   std::int16_t& attribute(); std::int16_t& savedCol(); std::int16_t& savedRow();
//       the state's fields, kept where the screen's callers look for them
//   Edges edges();                        where moves, positions and areas stop
//   int lowestRow();                      the lowest row the cursor reaches
//   LineEnd lineEnd(bool wrapped);        what a line feed (a wrap) does past the bottom
//   std::int16_t formFeedAttribute(std::int16_t a);  the attribute a form feed leaves
//   bool monochrome(); const AnsiColourMap& colours();   for SGR
//   platform::ExactColours& exact(); bool brightBackgrounds();
//       (only a screen that keeps exact colours) the pen's exact colours,
//       and whether bit 7 is a bright background for their nearest
//   bool paces(); void awaitCharacter();  the wait before each drawn character
//   HeldOutput& held();                   what is kept back when the page is full
//   void put(std::string_view run, std::size_t readable);
//   void putRepeated(std::string_view unit, int times);
//       characters at the cursor, a run or a unit repeated, no further than
//       the right edge (the state moves the cursor on)
//   void fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr);
//       (and with the pen's exact colours after attr, where the screen keeps them)
//   void scroll(int col1, int row1, int col2, int row2, int lines, bool up, std::uint8_t attr);
//       a rectangle scrolled by lines (0 blanks it)
//   void move(int row, int fromCol, int toCol, int cells);  cells of a row moved
//   void clear();                         the whole screen blank, as its ESC [ J clears
//   void scrollUp();                      one line up, past the bottom
//   void wipe();                          before the screen starts again at the top
//   void bell(); void mode(std::uint8_t final, const SequenceParams& p);
//   void settle();                        the cursor moved other than by drawing
//   ReaderState* reader();                the reader a pattern is fed through again
//
// (kLane and reader() only where the reader feeds the screen, patterns
// coming.)
// Answers of true (from text, control, avatar, pattern) mean the screen's
// page is full: what was still to draw is held back for the next page.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "viewer/render/reading/art_reader.h"
#include "viewer/render/state/art_pen.h"
#include "viewer/render/state/interpreter.h"

namespace vorlan {

// Where moves, positions and areas stop on a screen (1-based, inclusive).
struct Edges {
  int left, top, right, bottom;
};

// What a screen does when a line feed or a wrap takes the cursor below
// `bottom`: the cursor stays on that row and
enum class PastBottom : std::uint8_t {
  Scroll,   // the screen scrolls up a line
  Full,     // the page is full: the reading stops
  Stay,     // nothing more happens
  Restart,  // the screen is wiped and starts again, as after a form feed
};
struct LineEnd {
  int bottom;
  PastBottom past;
};

// Counts a repeat running inside a repeat, even when a wait ends the program.
struct RepeatDepth {
  explicit RepeatDepth(DrawingState& d) : drawing(d) { ++drawing.repeatDepth; }
  ~RepeatDepth() { --drawing.repeatDepth; }
  DrawingState& drawing;
};

template <class Screen>
class ArtState {
  using Coord = typename Screen::Coord;

 public:
  ArtState(Screen& screen, DrawingState& drawing) : s_(screen), d_(drawing) {}

  // ------------------------------------------------------ what the reader hands

  // Characters to draw. Most runs end before the right edge, with nothing
  // to wait for, and go to the screen here in one go.
  [[gnu::always_inline]] bool text(std::string_view run, std::size_t readable) {
    if (oneByOne()) [[unlikely]]
      return drawOneByOne(run);
    Coord& col = s_.col();
    if (run.size() < room()) {
      s_.put(run, readable);
      col = static_cast<Coord>(col + static_cast<Coord>(run.size()));
      return false;
    }
    return drawToEdges(run, readable);
  }

  bool control(std::uint8_t b) {
    const Edges e = s_.edges();
    Coord& col = s_.col();
    switch (b) {
      case ctl::FormFeed: formFeed(); return false;
      case ctl::CarriageReturn: col = static_cast<Coord>(e.left); break;
      case ctl::LineFeed: {
        const bool full = lineDown(false);
        s_.settle();
        return full;
      }
      case ctl::Backspace:
        // One column left, erasing the cell it moves onto.
        if (col <= e.left) return false;
        --col;
        s_.settle();
        fillInPen(s_, col, s_.row(), col, s_.row());
        return false;
      case ctl::Tab: col = static_cast<Coord>(nextTabColumn(col, e.right)); break;
      case ctl::Bell: s_.bell(); return false;
      default: return false;
    }
    s_.settle();
    return false;
  }

  // Colour changes, most of what sequences do, first.
  [[gnu::always_inline]] bool sequence(std::uint8_t final, SequenceParams& p) {
    if (final == 'm') [[likely]]
      colourChange(p);
    else
      otherSequence(final, p);
    return false;
  }

  // SGR on the screen's pen, kept in registers from the screen's fields
  // back to them.
  [[gnu::noinline]] void colourChange(SequenceParams& p) {
    setPen(s_, applySgr(p, pen(s_), penRules(s_), s_.colours()));
  }

  // The repeat and the colour change art is mostly made of, without a call.
  [[gnu::always_inline]] bool avatar(AvatarCommand c, const std::uint8_t* args) {
    if (c == AvatarCommand::RepeatChar) return repeatChar(args[0], args[1]);
    if (c == AvatarCommand::SetAttribute) {
      setInsertMode(false);
      setAttribute(args[0]);
      return false;
    }
    return otherAvatar(c, args);
  }

  // ^V ^Y: the pattern, its nested groups expanded, fed `count` times.
  bool pattern(std::string_view pattern, int count) {
    const bool full = repeatPattern(pattern, count);
    s_.settle();
    return full;
  }

  // ------------------------------------------------- what other forms' codes ask

  void setAttribute(std::uint8_t a) {
    setPen(s_, Pen{a, {}});
    s_.settle();
  }

  // The screen blank (ESC [ J, PCBoard's @CLS@); the attribute stays.
  void eraseScreen() {
    s_.clear();
    toTopLeft();
  }

  // To column `col` of the row, kept inside the edges.
  void toColumn(int col) {
    const Edges e = s_.edges();
    s_.col() = static_cast<Coord>(std::max(std::min(col, e.right), e.left));
    s_.settle();
  }

  // What was held back when the page filled up: characters first, then the
  // rest of a pattern; true when the page filled up again.
  bool drawHeld() {
    HeldOutput& h = s_.held();
    RepeatDepth depth(d_);
    if (h.drawPos < h.draw.size()) {
      const std::string rest = h.draw.substr(h.drawPos);
      h.draw.clear();
      h.drawPos = 0;
      if (drawCells(rest, rest.size())) return true;
    }
    return feedHeldPattern(h);
  }

 private:
  std::uint8_t attributeByte() { return static_cast<std::uint8_t>(s_.attribute()); }

  // Columns left up to the right edge (one at or past it).
  std::size_t room() {
    const int right = s_.edges().right;
    const int col = s_.col();
    return right >= col ? static_cast<std::size_t>(right - col) + 1 : 1;
  }

  // Whether the pace waits before each drawn character.
  bool paced() {
    if (paceAnswer_ == PaceAnswer::NotAsked)
      paceAnswer_ = s_.paces() ? PaceAnswer::Waits : PaceAnswer::DoesNotWait;
    return paceAnswer_ == PaceAnswer::Waits;
  }
  // Whether characters go one at a time: each waits the pace, or pushes
  // the row in insert mode. Asked for every run: kept until insert mode
  // changes.
  bool oneByOne() {
    if (drawing_ == Drawing::NotAsked)
      drawing_ =
          (Screen::kInserts && d_.insertMode) || paced() ? Drawing::OneByOne : Drawing::InRuns;
    return drawing_ == Drawing::OneByOne;
  }
  void setInsertMode(bool on) {
    if (d_.insertMode == on) return;
    d_.insertMode = on;
    drawing_ = Drawing::NotAsked;
  }

  void toTopLeft() {
    const Edges e = s_.edges();
    s_.col() = static_cast<Coord>(e.left);
    s_.row() = static_cast<Coord>(e.top);
    s_.settle();
  }

  // FF: the attribute the screen gives it, then the screen blank.
  void formFeed() {
    // The screens that keep exact colours start again in attribute 3.
    setPen(s_, Pen{s_.formFeedAttribute(s_.attribute()), {}});
    eraseScreen();
  }

  // One row down; below the bottom the screen says what happens. True when
  // the page is full.
  bool lineDown(bool wrapped) {
    const LineEnd end = s_.lineEnd(wrapped);
    Coord& row = s_.row();
    if (row < end.bottom) {
      ++row;
      return false;
    }
    row = static_cast<Coord>(end.bottom);
    switch (end.past) {
      case PastBottom::Scroll: s_.scrollUp(); return false;
      case PastBottom::Full: return true;
      case PastBottom::Stay: return false;
      case PastBottom::Restart:
        s_.wipe();
        formFeed();
        return false;
    }
    return false;
  }

  // Past the right edge: the first column of the next row.
  bool wrap() {
    s_.col() = static_cast<Coord>(s_.edges().left);
    const bool full = lineDown(true);
    s_.settle();
    return full;
  }

  // Keeps characters for the next page, before anything kept already.
  void hold(std::string_view rest) {
    HeldOutput& h = s_.held();
    h.draw.insert(h.drawPos, rest);
  }

  // Characters that are all drawn, without the pace or insert mode, up to
  // the right edge at a time; true when the page filled up (the rest is
  // held back).
  [[gnu::noinline]] bool drawToEdges(std::string_view run, std::size_t readable) {
    Coord& col = s_.col();
    while (!run.empty()) {
      const std::size_t n = std::min(run.size(), room());
      s_.put(run.substr(0, n), readable);
      col = static_cast<Coord>(col + static_cast<Coord>(n));
      run.remove_prefix(n);
      readable -= n;
      if (col > s_.edges().right && wrap()) {
        hold(run);
        return true;
      }
    }
    return false;
  }
  // Characters drawn without the pace or insert mode.
  bool drawCells(std::string_view run, std::size_t readable) {
    if (run.size() < room()) {
      s_.put(run, readable);
      s_.col() = static_cast<Coord>(s_.col() + static_cast<Coord>(run.size()));
      return false;
    }
    return drawToEdges(run, readable);
  }

  // Drawn characters one at a time: the pace, insert mode, then the cell.
  [[gnu::noinline]] bool drawOneByOne(std::string_view run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (paced()) s_.awaitCharacter();
      Coord& col = s_.col();
      const int right = s_.edges().right;
      // The row from the cursor moves right; the cell before the last
      // column is lost and the last column stays as it is.
      if (Screen::kInserts && d_.insertMode) s_.move(s_.row(), col, col + 1, right - 1 - col);
      s_.put(run.substr(i, 1), run.size() - i);
      ++col;
      if (col > right && wrap()) {
        hold(run.substr(i + 1));
        return true;
      }
    }
    return false;
  }

  // `unit` drawn `times` times, without the pace or insert mode: the
  // repetitions that fit before the right edge go to the screen together.
  // True when the page filled up (what was still to draw is held back).
  [[gnu::always_inline]] bool drawRepeated(std::string_view unit, int times) {
    Coord& col = s_.col();
    while (times > 0) {
      const std::size_t fit = room() / unit.size();
      if (fit == 0) return drawToEdges(repeated(unit, times), unit.size() * times);
      const int k = std::min(static_cast<int>(fit), times);
      s_.putRepeated(unit, k);
      col = static_cast<Coord>(col + static_cast<Coord>(k * unit.size()));
      times -= k;
      if (col > s_.edges().right && wrap()) {
        hold(repeated(unit, times));
        return true;
      }
    }
    return false;
  }
  static std::string repeated(std::string_view unit, int times) {
    std::string out;
    out.reserve(unit.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int k = 0; k < times; ++k) out.append(unit);
    return out;
  }

  // ^Y: the character drawn `count` times, up to the right edge at a time.
  [[gnu::always_inline]] bool repeatChar(std::uint8_t ch, int count) {
    const char c = static_cast<char>(ch);
    Coord& col = s_.col();
    while (count > 0) {
      const int n = std::min(count, static_cast<int>(room()));
      s_.putRepeated(std::string_view(&c, 1), n);
      col = static_cast<Coord>(col + n);
      count -= n;
      if (col > s_.edges().right && wrap()) {
        hold(repeated(std::string_view(&c, 1), count));
        return true;
      }
    }
    s_.settle();
    return false;
  }

  [[gnu::noinline]] void otherSequence(std::uint8_t final, SequenceParams& p);
  [[gnu::noinline]] bool otherAvatar(AvatarCommand c, const std::uint8_t* args);
  void restoreCursor();
  void stepCursor(AvatarCommand c);
  void areaCommand(AvatarCommand c, const std::uint8_t* args);
  void keepInside(int& col, int& row);
  bool repeatPattern(std::string_view pattern, int count);
  bool feedHeldPattern(HeldOutput& h);

  Screen& s_;
  DrawingState& d_;
  // Whether the pace waits before a character, asked at most once per
  // reading: nothing a reading does changes it (the viewer's keys, which
  // do, are read between readings).
  enum class PaceAnswer : std::uint8_t { NotAsked, Waits, DoesNotWait };
  PaceAnswer paceAnswer_ = PaceAnswer::NotAsked;
  enum class Drawing : std::uint8_t { NotAsked, InRuns, OneByOne };
  Drawing drawing_ = Drawing::NotAsked;
};

// ---------------------------------------------------------- ESC [ finals

template <class Screen>
void ArtState<Screen>::otherSequence(std::uint8_t final, SequenceParams& p) {
  const Edges e = s_.edges();
  Coord& col = s_.col();
  Coord& row = s_.row();
  switch (final) {
    case 'H':
    case 'f':
      row = static_cast<Coord>(std::min(p.countAt(0) + e.top - 1, e.bottom));
      col = static_cast<Coord>(std::min(p.countAt(1) + e.left - 1, e.right));
      break;
    case 'A': row = static_cast<Coord>(std::max(row - p.countAt(0), e.top)); break;
    case 'B': row = static_cast<Coord>(std::min(row + p.countAt(0), e.bottom)); break;
    case 'C': col = static_cast<Coord>(std::min(col + p.countAt(0), e.right)); break;
    case 'D': col = static_cast<Coord>(std::max(col - p.countAt(0), e.left)); break;
    case 's':
      // Shared by every screen of the engine.
      s_.savedCol() = static_cast<std::int16_t>(col);
      s_.savedRow() = static_cast<std::int16_t>(row);
      return;
    case 'u': restoreCursor(); break;
    case 'J': eraseScreen(); return;
    case 'K': fillInPen(s_, col, row, e.right, row); return;
    case 'm': colourChange(p); return;
    case 't': setPen(s_, pabloDrawColour(pen(s_), p, penRules(s_))); return;
    case 'n': {
      // A cursor position report has no peer to go to: the last one is kept.
      char report[32];
      std::snprintf(report, sizeof report, "\x1b[%02d;%02dR", static_cast<int>(row),
                    static_cast<int>(col));
      d_.positionReport = report;
      return;
    }
    case 'h':
    case 'l': s_.mode(final, p); return;
    default: return;
  }
  s_.settle();
}

// A position saved on another screen, or in another window, must not lead
// outside this one: it is kept inside, the lower bounds applied last.
template <class Screen>
void ArtState<Screen>::restoreCursor() {
  const Edges e = s_.edges();
  s_.col() = static_cast<Coord>(std::max<int>(std::min<int>(s_.savedCol(), e.right), e.left));
  s_.row() = static_cast<Coord>(std::max<int>(std::min<int>(s_.savedRow(), s_.lowestRow()), e.top));
}

// ------------------------------------------------------------ Avatar codes

template <class Screen>
bool ArtState<Screen>::otherAvatar(AvatarCommand c, const std::uint8_t* args) {
  if (endsInsertMode(c)) setInsertMode(false);
  switch (c) {
    case AvatarCommand::BlinkOn:
      s_.attribute() = static_cast<std::int16_t>(s_.attribute() | 0x80);
      return false;
    case AvatarCommand::InsertOn:
      // A screen without insert mode draws as it always does.
      if (Screen::kInserts) setInsertMode(true);
      return false;
    case AvatarCommand::Up:
    case AvatarCommand::Down:
    case AvatarCommand::Left:
    case AvatarCommand::Right: stepCursor(c); break;
    case AvatarCommand::ClearToEndOfLine:
      fillInPen(s_, s_.col(), s_.row(), s_.edges().right, s_.row());
      break;
    case AvatarCommand::DeleteChar: {
      // The rest of the row moves one column left; the last cell is blank.
      const int col = s_.col(), row = s_.row(), right = s_.edges().right;
      s_.move(row, col + 1, col, right - col);
      fillInPen(s_, right, row, right, row);
      break;
    }
    case AvatarCommand::GoTo: {
      int col = args[1], row = args[0];
      keepInside(col, row);
      s_.col() = static_cast<Coord>(col);
      s_.row() = static_cast<Coord>(row);
      break;
    }
    default: areaCommand(c, args); break;
  }
  s_.settle();
  return false;
}

// ^V ^C - ^V ^F: one step, stopping at the edge.
template <class Screen>
void ArtState<Screen>::stepCursor(AvatarCommand c) {
  const Edges e = s_.edges();
  Coord& col = s_.col();
  Coord& row = s_.row();
  switch (c) {
    case AvatarCommand::Up: row = static_cast<Coord>(std::max<int>(row - 1, e.top)); break;
    case AvatarCommand::Down: row = static_cast<Coord>(std::min<int>(row + 1, e.bottom)); break;
    case AvatarCommand::Left: col = static_cast<Coord>(std::max<int>(col - 1, e.left)); break;
    default: col = static_cast<Coord>(std::min<int>(col + 1, e.right)); break;
  }
}

// A corner kept inside the edges, the lower bounds applied last.
template <class Screen>
void ArtState<Screen>::keepInside(int& col, int& row) {
  const Edges e = s_.edges();
  col = std::max(std::min(col, e.right), e.left);
  row = std::max(std::min(row, e.bottom), e.top);
}

// ^V ^J / ^V ^K scroll an area (lines, top, left, bottom, right), ^V ^L
// blanks one and ^V ^M fills one from the cursor to lines down and columns
// right, both corners included; corners are kept inside the edges.
template <class Screen>
void ArtState<Screen>::areaCommand(AvatarCommand c, const std::uint8_t* arg) {
  if (c == AvatarCommand::ScrollUp || c == AvatarCommand::ScrollDown) {
    int c1 = arg[2], r1 = arg[1], c2 = arg[4], r2 = arg[3];
    keepInside(c1, r1);
    keepInside(c2, r2);
    s_.scroll(c1, r1, c2, r2, arg[0], c == AvatarCommand::ScrollUp, attributeByte());
    return;
  }
  const bool blank = c == AvatarCommand::ClearArea;
  const int col = s_.col(), row = s_.row();
  int c2 = col + (blank ? arg[2] : arg[3]);
  int r2 = row + (blank ? arg[1] : arg[2]);
  keepInside(c2, r2);
  if (blank)
    s_.scroll(col, row, c2, r2, 0, true, arg[0]);
  else if (c == AvatarCommand::FillArea)
    s_.fill(col, row, c2, r2, arg[1], arg[0]);
}

// ----------------------------------------------------------------- repeats

template <class Screen>
bool ArtState<Screen>::repeatPattern(std::string_view pattern, int count) {
  if (count <= 0) return false;
  if (d_.repeatDepth > 0) {
    // A repeat inside a repeat is drawn as it stands, once.
    return drawCells(pattern, pattern.size());
  }
  HeldOutput& h = s_.held();
  if (!oneByOne() && allDrawn(pattern, avatarCodesOf<Screen::kLane>(*s_.reader()))) {
    // Only characters to draw: its expansion is itself, drawn here without
    // being read again.
    return drawRepeated(pattern, count);
  }
  h.pattern = expandPattern(pattern);
  if (h.pattern.empty()) return false;
  if (h.pattern.size() * static_cast<std::size_t>(count) > kMaxRepeatOutput)
    count = static_cast<int>(std::max<std::size_t>(1, kMaxRepeatOutput / h.pattern.size()));
  h.patternPos = 0;
  h.repeats = count;
  RepeatDepth depth(d_);
  return feedHeldPattern(h);
}

// The held pattern's repetitions through the reader; true when the page
// filled up (what is left stays held).
template <class Screen>
bool ArtState<Screen>::feedHeldPattern(HeldOutput& h) {
  while (h.repeats > 0) {
    if (h.patternPos >= h.pattern.size()) {
      h.patternPos = 0;
      --h.repeats;
      continue;
    }
    const ReadResult r = readTokens<Screen::kLane>(
        *this, *s_.reader(), nullptr, std::string_view(h.pattern).substr(h.patternPos));
    h.patternPos += r.taken;
    if (r.stop == ReadStop::Full) {
      // A page filled by the very last byte leaves nothing pending.
      if (h.patternPos >= h.pattern.size() && h.repeats == 1) h.repeats = 0;
      if (h.repeats == 0) h.pattern.clear();
      return true;
    }
  }
  h.pattern.clear();
  h.patternPos = 0;
  return false;
}

// A reading of `bytes` through the reader into the state over a screen made
// from the engine `e` it draws on (under the line rule when `rule` is given),
// and the end of the art under the line rule.
template <class Screen, class E>
ReadResult readOnScreen(E& e, LineRule* rule, std::string_view bytes) {
  Screen screen{e};
  ArtState<Screen> state(screen, e.drawing);
  return readTokens<Screen::kLane>(state, e.reader, rule, bytes);
}
template <class Screen, class E>
bool endOnScreen(E& e, LineRule& rule) {
  Screen screen{e};
  ArtState<Screen> state(screen, e.drawing);
  return endTokens<Screen::kLane>(state, e.reader, rule);
}

}  // namespace vorlan
