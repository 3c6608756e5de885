// vorlan-v: VorlanView, the art pack viewer. Browses the current directory
// (or the folder or pack given) and shows ANSI, Avatar, text and GIF art.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/display/run_program.h"
#include "platform/options.h"
#include "viewer/shell/viewer_program.h"

namespace {

constexpr const char* kVersion = "vorlan-v (VorlanView) 3.0";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vorlan-v [options] [DIRECTORY | PACK | FILE]\n"
               "Browses DIRECTORY (the current directory when none is given) and shows its\n"
               "ANSI, Avatar, text and GIF art. F1 in the browser explains the keys.\n"
               "A PACK (a .ZIP, .LZH, .LHA or .RAR archive) is browsed as a directory, without\n"
               "unpacking it; a path may go on into it: PACK.ZIP/GROUP. A FILE is shown first\n"
               "(text art in the 25-line view, a GIF as a picture), then the browser opens on\n"
               "its directory with the file highlighted; it may lie in a pack too:\n"
               "PACK.ZIP/GROUP/LOGO.ANS.\n"
               "\n"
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

}  // namespace

int main(int argc, char** argv) {
  platform::FrontEndOptions options;
  std::vector<std::string> rest;
  std::string error = platform::parseFrontEndOptions(argc, argv, options, rest);
  std::string target;
  if (error.empty()) {
    switch (platform::findInfoRequest(rest)) {
      case platform::InfoRequest::Help: printUsage(stdout); return 0;
      case platform::InfoRequest::Version: std::printf("%s\n", kVersion); return 0;
      case platform::InfoRequest::None: break;
    }
    for (const std::string& arg : rest) {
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
  if (!error.empty()) {
    std::fprintf(stderr, "vorlan-v: %s\n", platform::visibleOnTerminal(error).c_str());
    printUsage(stderr);
    return 2;
  }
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
    vorlan::startViewer(*viewer);
  });
}
