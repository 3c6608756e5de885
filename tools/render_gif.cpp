#include "tools/render_gif.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/cp437.h"
#include "platform/display/gif_recorder.h"
#include "tools/render_letters.h"
#include "viewer/render/state/art_pace.h"

namespace render_tool {

const char* const kGifUsage =
    "Recording the piece as it plays:\n"
    "       vorlan-render [--rows N] [--ice] [--avatar] [--font NAME] [--dots 8|9]\n"
    "                     [--aspect | --square] --gif OUT.gif\n"
    "                     [--bps N | --delay LEVEL] [--fps N] [--hold SECONDS]\n"
    "                     [--max-seconds S] [--max-mb MB] FILE\n"
    "  --gif OUT.gif  an animated GIF of the drawing, ending in the picture --out\n"
    "                 draws, in its colours (the nearest of 256 when it has more);\n"
    "                 blinking characters blink\n"
    "  --bps N        draw as a modem of N bits a second brings every byte in\n"
    "                 (N/10 a second; 2400 to 57600), as vorlan-v --bps does\n"
    "  --delay LEVEL  draw at the viewer's delay level 1-17\n"
    "                 Without either, the finished piece (and its blinking).\n"
    "  --fps N        looks at the window a second (default 10, at most 50);\n"
    "                 only the cells that changed are written\n"
    "  --hold S       how long the finished piece stays (default 3)\n"
    "  --max-seconds S  a drawing that would play longer is sped up to fit\n"
    "                 (default 600)\n"
    "  --max-mb MB    a recording that reaches this size stops there, in a\n"
    "                 whole GIF that ends on the screen of that moment\n"
    "                 (default 256)\n";

namespace {

// A number from lo to hi, or false.
bool numberIn(const char* text, double lo, double hi, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return *text && !*end && std::isfinite(value) && value >= lo && value <= hi;
}

// Minutes and seconds (and hours before them), for messages.
std::string clockText(double seconds) {
  const auto whole = static_cast<long>(std::lround(seconds));
  char text[48];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// The recording has written as much as it may: the drawing goes no further.
struct BudgetReached {};

// Looks at the window once a frame of the recording, on the virtual clock
// sped up `speed` times, and hands the screens to the recorder: the cells
// of the moment in the frame of the finished piece, so that every screen is
// drawn as that one is. Once the GIF holds `budget` bytes it ends the
// drawing (BudgetReached), the last screen seen kept for the end.
class FrameWatcher : public vorlan::ArtWatcher {
 public:
  FrameWatcher(platform::GifRecorder& recorder, const platform::Frame& finished, int fps,
               double speed, std::uint64_t budget)
      : recorder_(recorder),
        screen_(finished),
        fps_(fps),
        periodNanos_(speed * 1e9 / fps),
        budget_(budget) {}

  std::int64_t nextLook() const override { return lookNanos(next_); }
  void look(std::int64_t nanos, const vorlan::ArtWindow& window) override {
    screen_.cells = vorlan::windowCells(window);
    screen_.exact = vorlan::windowExact(window, screen_.cells);
    if (problem_.empty()) problem_ = recorder_.show(screen_, centis(next_));
    // The window stays as it is up to `nanos`: the looks before then would
    // see it again.
    next_ = firstLookFrom(nanos);
    if (problem_.empty() && recorder_.bytesWritten() >= budget_) throw BudgetReached{};
  }
  // The screen seen last, and the moment of the next look.
  const platform::Frame& screen() const { return screen_; }
  std::int64_t nextCentis() const { return centis(next_); }

  // The first look at or after `nanos`, and when it falls in the GIF.
  std::int64_t firstLookFrom(std::int64_t nanos) const {
    auto k = static_cast<std::int64_t>(std::ceil(static_cast<double>(nanos) / periodNanos_));
    while (lookNanos(k) < nanos) ++k;
    return std::max(k, next_);
  }
  std::int64_t centis(std::int64_t look) const { return std::llround(look * 100.0 / fps_); }
  const std::string& problem() const { return problem_; }

 private:
  std::int64_t lookNanos(std::int64_t k) const {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(k) * periodNanos_));
  }

  platform::GifRecorder& recorder_;
  platform::Frame screen_;
  int fps_;
  double periodNanos_;
  std::uint64_t budget_;
  std::int64_t next_ = 0;
  std::string problem_;
};

// How far down the window the drawing reaches at any time: a piece may
// clear the screen and end smaller than it was. Looks at every wait.
class ReachWatcher : public vorlan::ArtWatcher {
 public:
  std::int64_t nextLook() const override { return 0; }
  void look(std::int64_t, const vorlan::ArtWindow& window) override {
    rows = std::max(rows, std::min(window.surface.rowsInUse, window.rows));
  }
  int rows = 1;
};

// Names in a message are shown as the screen would show them, so that one
// holding control bytes cannot steer the terminal.
int failed(const std::string& problem) {
  std::cerr << "vorlan-render: " << platform::visibleOnTerminal(problem) << "\n";
  return 1;
}

}  // namespace

bool takeGifOption(int argc, char** argv, int& i, GifOptions& options, std::string& problem) {
  const std::string arg = argv[i];
  struct Numeric {
    const char* name;
    double lo, hi;
    bool whole;
    const char* range;
  };
  static const Numeric kNumbers[] = {
      {"--bps", vorlan::kMinLineSpeed, vorlan::kMaxLineSpeed, true,
       "a line speed from 2400 to 57600 bits a second"},
      {"--delay", 1, 17, true, "a level from 1 to 17"},
      {"--fps", 1, 50, true, "a number from 1 to 50"},
      {"--hold", 0, 600, false, "seconds from 0 to 600"},
      {"--max-seconds", 1, 86400, false, "seconds from 1 to 86400"},
      {"--max-mb", 1, 1048576, true, "megabytes from 1 to 1048576"},
  };
  if (arg == "--gif") {
    if (++i >= argc || !*argv[i]) {
      problem = "--gif needs a file name";
    } else {
      options.path = argv[i];
    }
    return true;
  }
  for (const Numeric& n : kNumbers) {
    if (arg != n.name) continue;
    double value = 0;
    if (++i >= argc || !numberIn(argv[i], n.lo, n.hi, value) ||
        (n.whole && value != std::floor(value))) {
      problem = arg + " takes " + n.range;
      return true;
    }
    options.pacingGiven = true;
    if (arg == "--bps") options.bps = static_cast<int>(value);
    if (arg == "--delay") options.delay = static_cast<int>(value);
    if (arg == "--fps") options.fps = static_cast<int>(value);
    if (arg == "--hold") options.holdSeconds = value;
    if (arg == "--max-seconds") options.maxSeconds = value;
    if (arg == "--max-mb") options.maxMegabytes = static_cast<int>(value);
    return true;
  }
  return false;
}

std::string gifOptionsProblem(const GifOptions& options) {
  if (options.path.empty() && options.pacingGiven)
    return "--bps, --delay, --fps, --hold, --max-seconds and --max-mb go with --gif";
  if (options.bps > 0 && options.delay > 0) return "--bps and --delay exclude each other";
  return "";
}

int recordGif(const std::string& inPath, const GifOptions& options, const ArtDrawing& draw) {
  vorlan::ArtPlayback playback;
  playback.bps = options.bps;
  playback.delay = std::max(options.delay, 1);
  const bool animated = vorlan::paced(playback);
  // The finished piece first: how long the drawing plays, how far down it
  // reaches on the way, and whether it blinks at the end.
  ReachWatcher reach;
  if (animated) playback.watcher = &reach;
  RecordedPiece piece;
  if (!draw(animated ? &playback : nullptr, piece)) return 1;
  if (!piece.note.empty())
    std::cerr << "vorlan-render: " << platform::visibleOnTerminal(inPath) << ": " << piece.note
              << "\n";
  const vorlan::RenderedArt& finished = piece.art;
  const platform::Frame last = vorlan::artFrame(finished);
  platform::ScreenLook look = piece.look ? std::move(*piece.look) : platform::textLook(last);
  // The picture is as tall as --out draws the finished piece, or as the
  // drawing reached if that was further; its lines stretched as --out
  // stretches them.
  const int rows = std::max(finished.drawnRows, reach.rows);
  const int lines = vorlan_render::pictureLines(finished.letters, rows * finished.charHeight);
  const bool blinks = !platform::blinkingCells(last, rows, look).empty();

  const double playSeconds = static_cast<double>(finished.playNanos) * 1e-9;
  double speed = 1;
  if (animated && playSeconds > options.maxSeconds) {
    speed = playSeconds / options.maxSeconds;
    std::cerr << "vorlan-render: " << platform::visibleOnTerminal(inPath) << ": the drawing plays "
              << clockText(playSeconds) << ", sped up " << std::round(speed * 10) / 10
              << " times to play in " << clockText(options.maxSeconds) << " (--max-seconds)\n";
  }

  platform::GifRecorder recorder;
  if (std::string problem =
          recorder.open(options.path, last, rows, animated || blinks, std::move(look), lines);
      !problem.empty())
    return failed(problem);
  const int holdCentis = static_cast<int>(std::lround(options.holdSeconds * 100));
  if (!animated) {
    std::string problem = recorder.finish(last, 0, holdCentis, true);
    return problem.empty() ? 0 : failed(problem);
  }
  const std::uint64_t budget = static_cast<std::uint64_t>(options.maxMegabytes) << 20;
  FrameWatcher watcher(recorder, last, options.fps, speed, budget);
  playback.watcher = &watcher;
  RecordedPiece played;
  try {
    if (!draw(&playback, played)) return 1;
  } catch (const BudgetReached&) {
    const std::int64_t stop = watcher.nextCentis();
    std::cerr << "vorlan-render: " << platform::visibleOnTerminal(inPath) << ": the recording "
              << "reached " << options.maxMegabytes << " MB at " << clockText(stop / 100.0)
              << " of its " << clockText(playSeconds / speed)
              << " and ends there (--max-mb sets how much it may write)\n";
    std::string problem = recorder.finish(watcher.screen(), stop, holdCentis, false);
    return problem.empty() ? 0 : failed(problem);
  }
  if (!watcher.problem().empty()) return failed(watcher.problem());
  // The finished piece is seen at the first look after its last character.
  const std::int64_t end = watcher.centis(watcher.firstLookFrom(played.art.playNanos));
  std::string problem = recorder.finish(vorlan::artFrame(played.art), end, holdCentis, true);
  return problem.empty() ? 0 : failed(problem);
}

}  // namespace render_tool
