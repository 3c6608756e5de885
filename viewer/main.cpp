// vorlan-v: VorlanView, the art pack viewer. Browses the current directory
// (or the one given) and shows ANSI, Avatar, text and GIF art.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/display/run_program.h"
#include "platform/options.h"
#include "viewer/shell/viewer_program.h"

namespace {

constexpr const char* kVersion = "vorlan-v (VorlanView) 3.0";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vorlan-v [options] [DIRECTORY]\n"
               "Browses DIRECTORY (the current directory when none is given) and shows its\n"
               "ANSI, Avatar, text and GIF art. F1 in the browser explains the keys.\n"
               "\n"
               "  --help       show this text\n"
               "  --version    show the program's version\n"
               "%s",
               platform::frontEndOptionsHelp());
}

}  // namespace

int main(int argc, char** argv) {
  platform::FrontEndOptions options;
  std::vector<std::string> rest;
  std::string error = platform::parseFrontEndOptions(argc, argv, options, rest);
  std::string directory;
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
      if (!directory.empty()) {
        error = "only one directory can be given";
        break;
      }
      directory = arg;
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr, "vorlan-v: %s\n", error.c_str());
    printUsage(stderr);
    return 2;
  }
  if (!directory.empty()) {
    if (auto problem = platform::changeDirectory(directory)) {
      std::fprintf(stderr, "vorlan-v: %s: %s\n", directory.c_str(), problem->c_str());
      return 1;
    }
  }
  return platform::runProgram("vorlan-v", options, [](platform::Machine& m) {
    auto viewer = std::make_unique<vorlan::Viewer>(m);
    vorlan::startViewer(*viewer);
  });
}
