// vorlan-v: VorlanView, the art pack viewer. Browses the current directory
// (or the folder or pack given) and shows ANSI, Avatar, text and GIF art.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/display/run_program.h"
#include "platform/options.h"
#include "viewer/render/state/art_pace.h"
#include "viewer/shell/viewer_program.h"

namespace {

constexpr const char* kVersion = "vorlan-v (VorlanView) 3.0";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vorlan-v [options] [DIRECTORY | PACK | FILE]\n"
               "Browses DIRECTORY (the current directory when none is given) and shows its\n"
               "ANSI, Avatar, text and GIF art, and pieces in the other forms of the scene:\n"
               "BinaryText (.BIN), XBin (.XB), ArtWorx (.ADF), iCE Draw (.IDF), TundraDraw\n"
               "(.TND) and PCBoard (.PCB). Left and Right pan a piece wider than the screen.\n"
               "F1 in the browser explains the keys, F9 what a file's SAUCE record says.\n"
               "A PACK (a ZIP, LHA, ARJ, RAR or 7-Zip archive, known by its first bytes\n"
               "whatever its name) is browsed as a directory, without unpacking it; a path\n"
               "may go on into it: PACK.ZIP/GROUP. A FILE is shown first (text art in the\n"
               "25-line view, a GIF as a picture), then the browser opens on its directory\n"
               "with the file highlighted; it may lie in a pack too: PACK.ZIP/GROUP/LOGO.ANS.\n"
               "\n"
               "  --bps N      draw the art at delay level 1 as a modem of N bits a second\n"
               "               brought it in (2400 to 57600: N / 10 bytes a second)\n"
               "  --help       show this text\n"
               "  --version    show the program's version\n"
               "%s",
               platform::frontEndOptionsHelp());
}

// Where the viewer starts: the folder or pack named, or the folder of the
// file named (then also the file's name). Nothing, with the reason, when
// it cannot be opened.
std::optional<std::string> startIn(platform::DiskState& disk, const std::string& target,
                                   std::string& firstFile) {
  std::string spelt, error;
  switch (platform::pathKind(disk, target, spelt, error)) {
    case platform::PathKind::kMissing: return error;
    case platform::PathKind::kFolder: return platform::changeDirectory(disk, target);
    case platform::PathKind::kFile: break;
  }
  firstFile = platform::lastPathPart(spelt);
  return platform::changeDirectory(disk, platform::parentPath(disk, spelt));
}

// --bps N (or --bps=N) at `i` of the arguments: the line speed, or the
// reason it cannot be had. Moves i past the number.
std::string lineSpeedOption(const std::vector<std::string>& args, std::size_t& i, int& speed) {
  std::string value;
  if (args[i].rfind("--bps=", 0) == 0) {
    value = args[i].substr(6);
  } else if (i + 1 < args.size()) {
    value = args[++i];
  }
  char* end = nullptr;
  long n = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end || n < vorlan::kMinLineSpeed || n > vorlan::kMaxLineSpeed)
    return "--bps takes a line speed from 2400 to 57600 bits a second";
  speed = static_cast<int>(n);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  platform::FrontEndOptions options;
  std::vector<std::string> rest;
  std::string error = platform::parseFrontEndOptions(argc, argv, options, rest);
  std::string target;
  int lineSpeed = 0;
  if (error.empty()) {
    switch (platform::findInfoRequest(rest)) {
      case platform::InfoRequest::Help: printUsage(stdout); return 0;
      case platform::InfoRequest::Version: std::printf("%s\n", kVersion); return 0;
      case platform::InfoRequest::None: break;
    }
    for (std::size_t i = 0; i < rest.size() && error.empty(); ++i) {
      const std::string& arg = rest[i];
      if (arg == "--bps" || arg.rfind("--bps=", 0) == 0) {
        error = lineSpeedOption(rest, i, lineSpeed);
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        error = "unknown option: " + arg;
        break;
      }
      if (!target.empty()) {
        error = "only one directory, pack or file can be given";
        break;
      }
      target = arg;
    }
  }
  if (!error.empty()) return platform::usageError("vorlan-v", error);
  platform::DiskState disk;
  std::string firstFile;
  if (!target.empty()) {
    if (auto problem = startIn(disk, target, firstFile)) {
      std::fprintf(stderr, "vorlan-v: %s: %s\n", platform::visibleOnTerminal(target).c_str(),
                   platform::visibleOnTerminal(*problem).c_str());
      return 1;
    }
  }
  return platform::runProgram("vorlan-v", options, [&](platform::Machine& m) {
    m.disk = std::move(disk);
    auto viewer = std::make_unique<vorlan::Viewer>(m);
    viewer->firstFile = firstFile;
    viewer->engine.settings.lineSpeed = lineSpeed;
    vorlan::startViewer(*viewer);
  });
}
