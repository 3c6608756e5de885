// vorlanap: the Vorlan application generator. A would-be member answers a few
// questions and a form per category; leaving the menu writes vorlan.app and
// file_id.diz to the current directory and packs both into a zip archive.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "generator/generator_run.h"
#include "platform/display/run_program.h"
#include "platform/options.h"

namespace {

constexpr const char* kVersion = "vorlanap 0.1beta";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vorlanap [options]\n"
               "Fills in an application to the Vorlan art group. Leaving the menu with ESC\n"
               "writes vorlan.app and file_id.diz to the current directory and packs both\n"
               "into XX-vrnap.zip, XX being the first two characters of the handle.\n"
               "\n"
               "  --help                show this text\n"
               "  --version             show the program's version\n"
               "%s",
               platform::frontEndOptionsHelp());
}

}  // namespace

int main(int argc, char** argv) {
  platform::FrontEndOptions options;
  std::vector<std::string> rest;
  std::string error = platform::parseFrontEndOptions(argc, argv, options, rest);
  if (error.empty()) {
    switch (platform::findInfoRequest(rest)) {
      case platform::InfoRequest::Help: printUsage(stdout); return 0;
      case platform::InfoRequest::Version: std::printf("%s\n", kVersion); return 0;
      case platform::InfoRequest::None: break;
    }
    if (!rest.empty()) error = "unknown argument: " + rest.front();
  }
  if (!error.empty()) return platform::usageError("vorlanap", error);
  return platform::runProgram("vorlanap", options,
                              [](platform::Machine& m) { generator::runGenerator(m); });
}
