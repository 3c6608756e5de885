#include "platform/display/terminal/terminal_front_end.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string_view>

#include <unistd.h>
#include <csignal>

#include "platform/clock.h"
#include "platform/display/colour_depth.h"
#include "platform/display/terminal/cell_renderer.h"
#include "platform/display/terminal/glyph_matcher.h"
#include "platform/display/terminal/key_decoder.h"
#include "platform/display/terminal/mouse_mapping.h"
#include "platform/display/terminal/picture_renderer.h"
#include "platform/display/terminal/signal_guard.h"
#include "platform/display/terminal/terminal_session.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace platform {
namespace {

std::int64_t hostNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Processor time of the whole process, every thread.
std::int64_t processNanos() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Text screens are drawn at most this often; a program that draws one
// character at a time still shows each step, without flooding the terminal.
constexpr std::int64_t kTextPaceNanos = 10'000'000;
// Pictures cost more to turn into symbols: at most this often, and a
// picture that took t to draw waits t x the share before the next.
constexpr std::int64_t kPicturePaceNanos = 40'000'000;
constexpr std::int64_t kPictureCostShare = 50;
// Longest sleep of an idle wait: signals cut it short anyway.
constexpr int kIdleWaitMs = 100;
// Keys read ahead of the program (the BIOS buffer holds 15).
constexpr std::size_t kReadAhead = 64;
// Bells closer together than this ring once.
constexpr std::int64_t kBellGapNanos = 200'000'000;

class TerminalFrontEnd : public FrontEnd {
 public:
  explicit TerminalFrontEnd(std::unique_ptr<TerminalSession> session)
      : session_(std::move(session)),
        depth_(detectColourDepth(std::getenv("TERM"), std::getenv("COLORTERM"))),
        cells_(depth_),
        picture_(depth_) {
    session_->size(cols_, rows_, cellWidth_, cellHeight_);
  }

  bool realTime() const override { return true; }

  void pumpInput(Machine& m) override {
    checkSignals(m);
    std::vector<TerminalInput> decoded;
    std::int64_t now = hostNanos();
    // Keys beyond the read-ahead wait in the terminal until there is room.
    if (queued_.size() < kReadAhead) {
      std::string bytes;
      if (!session_->readAvailable(bytes)) throw ProgramEnd{129, true};  // the terminal hung up
      decoder_.feed(bytes, now, decoded);
    }
    decoder_.flush(now, decoded);
    queued_.insert(queued_.end(), decoded.begin(), decoded.end());
    deliver(m);
  }

  void waitForInput(Machine& m, std::int64_t deadline) override {
    present(m);
    int timeout = kIdleWaitMs;
    std::int64_t now = hostNanos();
    // Whole milliseconds, rounded up: the program wakes at its deadline or
    // just after it, never just before.
    auto until = [&](std::int64_t at) {
      int ms = static_cast<int>(
          std::clamp<std::int64_t>((at - now + 999'999) / 1'000'000, 0, kIdleWaitMs));
      timeout = std::min(timeout, ms);
    };
    if (decoder_.pending()) until(decoder_.deadline());
    if (drawDue_) until(std::max(lastDraw_ + pace_, now + 1));
    if (deadline != kNoDeadline) until(now + (deadline - machineNanos(m)));
    if (!session_->waitReadable(timeout)) throw ProgramEnd{129, true};
    pumpInput(m);
  }

  void present(Machine& m) override {
    checkSignals(m);
    bool changed =
        m.video.changeCount != shownChangeCount_ || !drawnOnce_ || mouseLook(m) != shownMouse_;
    if (!changed && !drawDue_) return;
    std::int64_t now = hostNanos();
    if (drawnOnce_ && now - lastDraw_ < pace_) {
      drawDue_ = true;
      return;
    }
    draw(m, now);
  }

  void tone(double, double) override {
    std::int64_t now = hostNanos();
    if (now - lastBell_ < kBellGapNanos) return;
    lastBell_ = now;
    session_->write("\a");
  }

  std::vector<std::string> notes() const override {
    if (picture_.problem().empty()) return {};
    return {"pictures were drawn with half blocks: " + picture_.problem()};
  }

  // The program ended by itself: its last text screen stays on the terminal,
  // as it stayed on a PC's screen when the program returned to DOS. DOS went
  // on at the cursor, so only the lines down to it stay: what stood below
  // (the browser's bottom frame line under the viewer's credits) is left over.
  void finish(Machine& m) override {
    Frame f = captureFrame(m);
    if (f.graphics) return;
    TermScreen screen = composed(f);
    const int lines = f.cursorCol == 0 ? f.cursorRow : f.cursorRow + 1;
    if (lines >= 0 && lines < screen.rows) {
      screen.rows = lines;
      screen.cells.resize(static_cast<std::size_t>(lines) * static_cast<std::size_t>(screen.cols));
    }
    session_->leaveBehind(screenAsLines(screen, depth_));
  }

 private:
  // The frame's cells as the terminal shows them, in the characters its
  // font (or, with 512 characters, each of its two fonts) shows.
  TermScreen composed(const Frame& f) {
    // The matcher's table stays valid only until it is asked for another:
    // the program's letters first, for the rows of its own words.
    GlyphTable own{};
    if (f.ownTextRows != 0) own = glyphs_.table(builtinFont8x16(), 16, 0);
    const GlyphTable* ownRows = f.ownTextRows != 0 ? &own : nullptr;
    if (!f.font512)
      return composeText(f, glyphs_.table(f.font, f.charHeight, f.fontSet), nullptr, ownRows);
    const GlyphTable first = glyphs_.table(f.font, f.charHeight, f.fontSet);
    return composeText(f, first, &glyphs_.table(f.secondFont, f.charHeight, f.fontSet), ownRows);
  }

  struct MouseLook {
    bool shown = false;
    int x = 0, y = 0;
    bool operator==(const MouseLook&) const = default;
  };
  // A hidden pointer looks the same wherever it is.
  static MouseLook mouseLook(const Machine& m) {
    if (!mousePointerShown(m)) return {};
    return {true, m.mouse.x, m.mouse.y};
  }

  void checkSignals(Machine& m) {
    if (int sig = signal_guard::takeEndRequest()) {
      // An interrupt is a Ctrl-C from outside: harmless when the program
      // made it so, the end of the run otherwise.
      if (sig != SIGINT || !m.breakIgnored) throw ProgramEnd{128 + sig, true};
    }
    bool resumed = signal_guard::takeResumed();
    if (signal_guard::takeResized() || resumed) {
      session_->size(cols_, rows_, cellWidth_, cellHeight_);
      cells_.invalidate();
      picture_.invalidate();
      drawnOnce_ = false;  // draw again at the next chance
    }
  }

  void deliver(Machine& m) {
    while (!queued_.empty()) {
      const TerminalInput& in = queued_.front();
      if (in.kind == TerminalInput::Kind::Mouse) {
        int x = 0, y = 0;
        mouseToVirtual(in.col, in.row, shownCols_, shownRows_, x, y);
        setHostMouse(m, x, y, in.buttons);
      } else if (in.kind == TerminalInput::Kind::Wheel) {
        if (keyboardFull(m)) break;  // it waits for room, as a typed key does
        mouseWheel(m, in.clicks);
      } else {
        if (in.key.ascii == 3 && !m.breakIgnored) throw ProgramEnd{130, true};
        if (!pushKey(m, in.key)) break;  // the program takes it when it has room
      }
      queued_.pop_front();
    }
  }

  void draw(Machine& m, std::int64_t now) {
    const std::int64_t began = processNanos();
    Frame f = captureFrame(m);
    std::string out;
    if (f.graphics) {
      pace_ = kPicturePaceNanos;
      if (mode_ != Mode::Picture) {
        out += "\x1b[0m\x1b[2J\x1b[?25l";
        picture_.invalidate();
        cells_.invalidate();
        mode_ = Mode::Picture;
      }
      picture_.draw(f, cols_, rows_, cellWidth_, cellHeight_, out);
      shownCols_ = cols_;
      shownRows_ = rows_;
    } else if (cols_ < f.cols || rows_ < f.rows) {
      pace_ = kTextPaceNanos;
      if (mode_ == Mode::Picture) picture_.leave(out);
      if (mode_ != Mode::TooSmall || !drawnOnce_) {
        // Never a scrambled screen: say what is needed, draw once it grows.
        out += tooSmallNotice(f.cols, f.rows, cols_, rows_);
        cells_.invalidate();
        picture_.invalidate();
        mode_ = Mode::TooSmall;
      }
    } else {
      pace_ = kTextPaceNanos;
      if (mode_ == Mode::Picture) picture_.leave(out);
      if (mode_ != Mode::Text) {
        cells_.invalidate();
        mode_ = Mode::Text;
      }
      cells_.draw(composed(f), out);
      shownCols_ = f.cols;
      shownRows_ = f.rows;
    }
    session_->write(out);
    // A picture that changes all the time (the screen saver) is shown as
    // often as a small share of the processor allows; the symbols may have
    // been worked out on several processors at once.
    if (f.graphics)
      pace_ = std::max(kPicturePaceNanos, (processNanos() - began) * kPictureCostShare);
    shownChangeCount_ = f.changeCount;
    shownMouse_ = mouseLook(m);
    lastDraw_ = now;
    drawDue_ = false;
    drawnOnce_ = true;
  }

  enum class Mode { None, Text, Picture, TooSmall };

  std::unique_ptr<TerminalSession> session_;
  ColourDepth depth_;
  CellRenderer cells_;
  PictureRenderer picture_;
  GlyphMatcher glyphs_;
  KeyDecoder decoder_;
  std::deque<TerminalInput> queued_;
  int cols_ = 80, rows_ = 25, cellWidth_ = 0, cellHeight_ = 0;
  int shownCols_ = 80, shownRows_ = 25;  // cells the mouse maps over
  Mode mode_ = Mode::None;
  std::uint64_t shownChangeCount_ = 0;
  MouseLook shownMouse_;
  bool drawnOnce_ = false;
  bool drawDue_ = false;
  std::int64_t lastDraw_ = 0;
  std::int64_t pace_ = kTextPaceNanos;
  std::int64_t lastBell_ = 0;
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalFrontEnd(std::string& error) {
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::string_view(term) == "dumb") {
    error = "this terminal (TERM=" + std::string(term ? term : "") +
            ") cannot show a full screen; use --display=headless";
    return nullptr;
  }
  auto session = TerminalSession::open(error);
  if (!session) return nullptr;
  return std::make_unique<TerminalFrontEnd>(std::move(session));
}

}  // namespace platform
