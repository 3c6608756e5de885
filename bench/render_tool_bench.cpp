// The render tool as a person runs it, process by process, with the
// processor time (user + system) each run costs and its peak memory:
//
//  - what starting costs before any art is read (`--help`, many runs);
//  - pictures of ANSI pieces of about 150, 45 and 20 KB (`--rows 4000
//    --out`), next to ansilove drawing the same pieces when it is installed:
//    in 9-dot cells (`ansilove -b 9`), the same picture as ours (goals: at
//    most 0.15x its time and 0.9x its file's size, and no more memory than
//    the 5.6 MB zlib's quickest level took), and in its default 8-dot cells,
//    a picture a ninth narrower;
//    The generated pieces are random glyphs in random colours: they repeat
//    far less than what people draw and are a poor guide to the pictures'
//    size (the encoder gains on real art what it cannot on them), but they
//    are kept as they were, so that figures stay comparable;
//  - pieces drawn by people, ansilove's own examples where its package
//    brings them, against ansilove in the same letters: the size to go by;
//  - the engine alone over 20 MB of mixed Avatar art (`--rows 25 --cells`;
//    goal: 350 MB/s or more), and over 20 MB of ANSI art;
//  - 200 pieces drawn by one `--out-dir` run against 200 runs of one piece;
//  - recordings (`--gif`): an ANSImation of 1 MB, a few hundred screens
//    redrawn by cursor moves, at 28800 bps (goal: under 5 s and 64 MB), and
//    the GIF of a still 80x25 piece that blinks (goal: under 64 KB);
//  - a 160-column BinaryText picture (`--out`) next to ansilove drawing it
//    (`ansilove -b 9 -c 160`; goal: a quarter of its time or less).
//
// Runs of ours and of the peer alternate and medians are printed, as other
// work on the machine slows both alike. Figures only; nothing here passes
// or fails. Usage: render_tool_bench [--tool PATH] [--runs N] [--smallest] [start | pictures |
// real | engine | many | record | wide]... (every part when none is named); --smallest draws
// the pictures with `vorlan-render --smallest`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "generated_art.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunCost {
  double cpuMs = 0;   // user + system
  double wallMs = 0;  // as the clock on the wall saw it
  long peakKb = 0;    // ru_maxrss of the child
  bool ok = false;    // exit status 0
};

// Runs a program with its standard output thrown away (or kept in `out`).
RunCost run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunCost cost;
  pid_t pid = 0;
  auto start = std::chrono::steady_clock::now();
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return cost;
  cost.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  cost.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  cost.peakKb = usage.ru_maxrss;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// ansilove where the PATH finds it; empty without it.
std::string findAnsilove() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / "ansilove";
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    start = end + 1;
  }
  return "";
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Piece {
  const char* name;
  std::size_t bytes;
  unsigned seed;
};

// A picture's run of the tool: its arguments after the tool's name, with
// the effort asked of the bench (`--smallest`, or none for the default).
std::vector<std::string> pictureRun(const std::string& tool, const std::vector<std::string>& effort,
                                    std::vector<std::string> args) {
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), effort.begin(), effort.end());
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

void startup(const std::string& tool, int runs) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < runs * 10; ++i) {
    RunCost c = run({tool, "--help"});
    cpu.push_back(c.cpuMs);
    wall.push_back(c.wallMs);
  }
  std::printf("Start: `vorlan-render --help`, median of %d runs: CPU %.2f ms, wall %.2f ms\n",
              runs * 10, median(cpu), median(wall));
}

void pictures(const std::string& tool, const std::vector<std::string>& effort,
              const std::string& ansilove, const fs::path& dir, int runs) {
  const Piece pieces[] = {
      {"BIG.ANS", 150 * 1024, 1}, {"MID.ANS", 45 * 1024, 2}, {"SMALL.ANS", 20 * 1024, 3}};
  std::printf("Pictures: `vorlan-render --rows 4000 --out%s`, median CPU time of %d runs\n",
              effort.empty() ? "" : " --smallest", runs);
  if (ansilove.empty())
    std::printf("  (ansilove is not installed: our times alone)\n");
  else
    std::printf("  against `%s -b 9` (9-dot cells), runs alternating\n", ansilove.c_str());
  std::printf(
      "  (random glyphs and colours: they compress far worse than drawn art, see `real`)\n");
  const fs::path ours = dir / "ours.png", peerPng = dir / "peer.png";
  for (const Piece& p : pieces) {
    const fs::path art = dir / p.name;
    const std::string bytes = vorlan_bench::generatedAnsiPiece(p.bytes, p.seed);
    writeFile(art, bytes);
    std::vector<double> ourCpu, peer, peer8;
    long peak = 0;
    bool ok = true;
    std::uintmax_t ourSize = 0, peerSize = 0;
    std::error_code error;
    for (int i = 0; i < runs; ++i) {
      RunCost c =
          run(pictureRun(tool, effort, {"--rows", "4000", "--out", ours.string(), art.string()}));
      ok = ok && c.ok;
      ourCpu.push_back(c.cpuMs);
      peak = std::max(peak, c.peakKb);
      ourSize = fs::file_size(ours, error);
      if (!ansilove.empty()) {
        peer.push_back(
            run({ansilove, "-q", "-b", "9", "-o", peerPng.string(), art.string()}).cpuMs);
        peerSize = fs::file_size(peerPng, error);
        peer8.push_back(run({ansilove, "-q", "-o", peerPng.string(), art.string()}).cpuMs);
      }
    }
    std::printf(
        "  %-9s %6zu bytes: ours %7.2f ms, peak %5.1f MB (goal <= 5.6 MB), PNG %7.1f KB%s\n",
        p.name, bytes.size(), median(ourCpu), peak / 1024.0, ourSize / 1024.0,
        ok ? "" : "  [FAILED RUNS]");
    if (!ansilove.empty()) {
      std::printf("  %-22s ansilove %7.2f ms: ours at %.2fx its time (goal <= 0.15x)\n", "",
                  median(peer), median(ourCpu) / median(peer));
      std::printf("  %-22s ansilove's PNG %7.1f KB: ours at %.2fx its size (goal <= 0.9x)\n", "",
                  peerSize / 1024.0, static_cast<double>(ourSize) / static_cast<double>(peerSize));
      std::printf("  %-22s ansilove in 8-dot cells %7.2f ms: ours at %.2fx\n", "", median(peer8),
                  median(ourCpu) / median(peer8));
    }
  }
}

// The width of a PNG in pixels, from its header; 0 when it is no PNG.
unsigned pngWidth(const fs::path& png) {
  std::ifstream in(png, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  return static_cast<unsigned>(header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]);
}

// Pieces drawn by people, where ansilove's package brings its own: each
// next to ansilove in the letters our picture has (9 dots, or 8 where the
// piece's record asks for them).
void realPieces(const std::string& tool, const std::vector<std::string>& effort,
                const std::string& ansilove, const fs::path& dir, int runs) {
  const fs::path examples = "/usr/share/doc/ansilove/examples";
  std::error_code error;
  if (ansilove.empty() || !fs::is_directory(examples, error)) {
    std::printf("Real pieces: ansilove and its examples are not installed\n");
    return;
  }
  std::vector<fs::path> pieces;
  for (const auto& entry : fs::recursive_directory_iterator(examples, error))
    if (entry.path().extension() == ".ans") pieces.push_back(entry.path());
  std::sort(pieces.begin(), pieces.end());
  std::printf(
      "Real pieces (ansilove's examples): `vorlan-render --rows 4000 --out%s`, median CPU time of "
      "%d runs\n",
      effort.empty() ? "" : " --smallest", runs);
  const fs::path ours = dir / "real.png", peerPng = dir / "real-peer.png";
  for (const fs::path& art : pieces) {
    std::vector<double> ourCpu, peer;
    const auto picture =
        pictureRun(tool, effort, {"--rows", "4000", "--out", ours.string(), art.string()});
    if (!run(picture).ok) continue;
    const std::string dots = pngWidth(ours) % 9 == 0 ? "9" : "8";
    for (int i = 0; i < runs; ++i) {
      ourCpu.push_back(run(picture).cpuMs);
      peer.push_back(run({ansilove, "-q", "-b", dots, "-o", peerPng.string(), art.string()}).cpuMs);
    }
    const double ourSize = static_cast<double>(fs::file_size(ours, error));
    const double peerSize = static_cast<double>(fs::file_size(peerPng, error));
    std::printf(
        "  %-16s %s dots: PNG %6.1f KB, ansilove's %6.1f KB: %.2fx its size; %.2f ms "
        "against %.2f ms: %.2fx its time\n",
        art.filename().c_str(), dots.c_str(), ourSize / 1024.0, peerSize / 1024.0,
        ourSize / peerSize, median(ourCpu), median(peer), median(ourCpu) / median(peer));
  }
}

void engine(const std::string& tool, const fs::path& dir, int runs) {
  // The Avatar art the goal is set on, then ANSI art as drawing programs
  // save it (colour changes and cursor moves between short runs).
  const struct {
    const char* file;
    const char* what;
    std::string bytes;
    const char* goal;
  } pieces[] = {
      {"MIXED.AVT", "mixed Avatar art", vorlan_bench::generatedAvatarArt(20u << 20),
       " (goal >= 350 MB/s)"},
      {"ENGINE.ANS", "ANSI art", vorlan_bench::generatedAnsiPiece(20u << 20, 1996), ""},
  };
  for (const auto& piece : pieces) {
    const fs::path art = dir / piece.file;
    writeFile(art, piece.bytes);
    std::vector<double> cpu;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
      RunCost c = run({tool, "--rows", "25", "--cells", art.string()});
      ok = ok && c.ok;
      cpu.push_back(c.cpuMs);
    }
    const double ms = median(cpu);
    std::printf("Engine: `vorlan-render --rows 25 --cells` over %.1f MB of %s\n",
                piece.bytes.size() / 1e6, piece.what);
    std::printf("  median CPU time of %d runs %.1f ms: %.0f MB/s%s%s\n", runs, ms,
                piece.bytes.size() / 1e3 / ms, piece.goal, ok ? "" : "  [FAILED RUNS]");
  }
}

void manyFiles(const std::string& tool, const fs::path& dir, int runs) {
  constexpr int kFiles = 200;
  const fs::path in = dir / "many", out = dir / "many-out";
  fs::create_directories(in);
  fs::create_directories(out);
  std::vector<std::string> oneRun = {tool, "--out-dir", out.string()};
  std::vector<fs::path> files;
  std::size_t total = 0;
  for (int i = 0; i < kFiles; ++i) {
    // Pieces of 5 to 45 KB, each of its own.
    std::string bytes = vorlan_bench::generatedAnsiPiece(5 * 1024 + (i * 7919) % (40 * 1024),
                                                         100 + static_cast<unsigned>(i));
    total += bytes.size();
    files.push_back(in / ("P" + std::to_string(i) + ".ANS"));
    writeFile(files.back(), bytes);
    oneRun.push_back(files.back().string());
  }
  std::vector<double> batchCpu, batchWall, singleCpu, singleWall;
  bool batchOk = true;
  for (int r = 0; r < runs; ++r) {
    RunCost batch = run(oneRun);
    batchOk = batchOk && batch.ok;
    batchCpu.push_back(batch.cpuMs);
    batchWall.push_back(batch.wallMs);
    double cpu = 0, wall = 0;
    for (const fs::path& f : files) {
      RunCost c = run({tool, "--rows", "4000", "--out", (out / "single.png").string(), f.string()});
      cpu += c.cpuMs;
      wall += c.wallMs;
    }
    singleCpu.push_back(cpu);
    singleWall.push_back(wall);
  }
  std::printf("Many files: %d pieces (%.1f MB in all), median of %d runs\n", kFiles, total / 1e6,
              runs);
  if (batchOk)
    std::printf("  one `--out-dir` run    CPU %8.1f ms, wall %8.1f ms\n", median(batchCpu),
                median(batchWall));
  else
    std::printf("  one `--out-dir` run    failed (a tool without --out-dir?)\n");
  std::printf("  %d separate runs      CPU %8.1f ms, wall %8.1f ms\n", kFiles, median(singleCpu),
              median(singleWall));
}

// An ANSImation: screen after screen of 24 rows, each row placed by a
// cursor move and drawn in bands of shade that shift from screen to screen.
std::string generatedAnsimation(std::size_t bytes) {
  const char shades[] = "\xb0\xb1\xb2\xdb\xb2\xb1";
  std::string art = "\x1b[0m\x1b[2J";
  for (int screen = 0; art.size() < bytes; ++screen) {
    for (int row = 1; row <= 24 && art.size() < bytes; ++row) {
      art += "\x1b[" + std::to_string(row) + ";1H";
      for (int band = 0; band < 8; ++band) {
        const int shift = screen + row / 3 + band;
        art += "\x1b[0;" + std::to_string(30 + shift % 8) + ";" +
               std::to_string(40 + (shift / 2) % 8) + "m";
        for (int i = 0; i < 10; ++i) art += shades[(shift + i) % 6];
      }
    }
  }
  return art + "\x1b[0m";
}

// 24 rows of shades and words, a quarter of the runs blinking.
std::string generatedBlinkingScreen() {
  std::mt19937 random(70);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char shades[] = "\xb0\xb1\xb2\xdb\xdc\xdfvorlan";
  std::string art;
  for (int row = 0; row < 24; ++row) {
    for (int col = 0; col < 78;) {
      art += std::string("\x1b[0;") + (pick(4) == 0 ? "5;" : "") + std::to_string(30 + pick(8)) +
             ";" + std::to_string(40 + pick(8)) + "m";
      for (int n = 1 + pick(6); n > 0 && col < 78; --n, ++col) art += shades[pick(12)];
    }
    art += "\x1b[0m\r\n";
  }
  return art;
}

void recordings(const std::string& tool, const fs::path& dir, int runs) {
  const fs::path anim = dir / "ANIM.ANS", still = dir / "BLINK.ANS", gif = dir / "out.gif";
  const std::string animation = generatedAnsimation(1 << 20);
  writeFile(anim, animation);
  writeFile(still, generatedBlinkingScreen());
  std::vector<double> cpu;
  long peak = 0;
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    RunCost c = run({tool, "--bps", "28800", "--gif", gif.string(), anim.string()});
    ok = ok && c.ok;
    cpu.push_back(c.cpuMs);
    peak = std::max(peak, c.peakKb);
  }
  std::error_code error;
  std::printf("Recordings: `vorlan-render --bps 28800 --gif` of a %.1f MB ANSImation\n",
              animation.size() / 1e6);
  std::printf(
      "  median CPU time of %d runs %.0f ms (goal < 5000), peak %.1f MB (goal < 64), "
      "GIF %.1f MB%s\n",
      runs, median(cpu), peak / 1024.0, fs::file_size(gif, error) / 1e6,
      ok ? "" : "  [FAILED RUNS]");
  RunCost c = run({tool, "--gif", gif.string(), still.string()});
  std::printf("  a still 80x25 piece that blinks: GIF %.1f KB (goal < 64)%s\n",
              fs::file_size(gif, error) / 1024.0, c.ok ? "" : "  [FAILED RUN]");
}

// A BinaryText picture of 160 columns: blocks and shades in changing
// colours, as such pictures are drawn.
std::string widePicture(int rows) {
  static constexpr unsigned char kGlyphs[] = {0xDB, 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, ' ', 'x'};
  std::string bytes;
  unsigned state = 12345;
  for (int i = 0; i < rows * 160; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(kGlyphs[(state >> 16) & 7]);
    bytes += static_cast<char>((state >> 20) & 0xFF);
  }
  return bytes;
}

void wide(const std::string& tool, const std::vector<std::string>& effort,
          const std::string& ansilove, const fs::path& dir, int runs) {
  const fs::path art = dir / "WIDE.BIN";
  const std::string bytes = widePicture(200);
  writeFile(art, bytes);
  std::vector<double> ours, peer;
  long peak = 0;
  bool ok = true;
  std::error_code error;
  for (int i = 0; i < runs; ++i) {
    RunCost c = run(pictureRun(tool, effort, {"--out", (dir / "ours.png").string(), art.string()}));
    ok = ok && c.ok;
    ours.push_back(c.cpuMs);
    peak = std::max(peak, c.peakKb);
    if (!ansilove.empty())
      peer.push_back(run({ansilove, "-q", "-b", "9", "-c", "160", "-o", (dir / "peer.png").string(),
                          art.string()})
                         .cpuMs);
  }
  std::printf("Wide: a 160 x 200 BinaryText picture (%zu bytes), `vorlan-render --out%s`\n",
              bytes.size(), effort.empty() ? "" : " --smallest");
  const auto ourSize = fs::file_size(dir / "ours.png", error);
  std::printf("  ours %7.2f ms, peak %5.1f MB, PNG %.1f KB%s\n", median(ours), peak / 1024.0,
              ourSize / 1024.0, ok ? "" : "  [FAILED RUNS]");
  if (!ansilove.empty()) {
    const auto peerSize = fs::file_size(dir / "peer.png", error);
    std::printf("  ansilove -b 9 -c 160 %7.2f ms: ours at %.2fx its time (goal <= 0.25x)\n",
                median(peer), median(ours) / median(peer));
    std::printf("  ansilove's PNG %.1f KB: ours at %.2fx its size\n", peerSize / 1024.0,
                static_cast<double>(ourSize) / static_cast<double>(peerSize));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string tool = VORLAN_RENDER_TOOL;
  int runs = 21;
  std::vector<std::string> parts, effort;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--tool" && i + 1 < argc) {
      tool = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--smallest") {
      effort = {arg};
    } else if (arg == "start" || arg == "pictures" || arg == "real" || arg == "engine" ||
               arg == "many" || arg == "record" || arg == "wide") {
      parts.push_back(arg);
    } else {
      std::fprintf(
          stderr,
          "usage: render_tool_bench [--tool PATH] [--runs N] [--smallest] [start | pictures | "
          "real | "
          "engine | many | record | wide]...\n");
      return 2;
    }
  }
  auto wanted = [&](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  tool = fs::absolute(tool).string();
  const fs::path dir =
      fs::temp_directory_path() / ("render-tool-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("%s (built %s), load average %s, %ld processors\n", tool.c_str(), VORLAN_BUILD_TYPE,
              loadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  if (wanted("start")) startup(tool, runs);
  if (wanted("pictures")) pictures(tool, effort, findAnsilove(), dir, runs);
  if (wanted("real")) realPieces(tool, effort, findAnsilove(), dir, runs);
  if (wanted("engine")) engine(tool, dir, std::max(3, runs / 2));
  if (wanted("many")) manyFiles(tool, dir, std::max(1, runs / 7));
  if (wanted("record")) recordings(tool, dir, std::max(1, runs / 7));
  if (wanted("wide")) wide(tool, effort, findAnsilove(), dir, runs);
  std::printf("load average afterwards %s\n", loadAverage().c_str());
  fs::remove_all(dir);
  return 0;
}
