// A tiny program on the headless machine, for trying the front-end options
// and key scripts: it echoes every key it reads as text on the screen.
//   platform-probe [front-end options]
// Keys are written as "<ascii>:<scan>" on row 1 onwards; Esc ends it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/run_program.h"
#include "platform/keyboard.h"
#include "platform/video_bios.h"

int main(int argc, char** argv) {
  platform::FrontEndOptions options;
  std::vector<std::string> rest;
  std::string error = platform::parseFrontEndOptions(argc, argv, options, rest);
  if (!error.empty() || !rest.empty()) {
    std::fprintf(stderr, "platform-probe: %s\n%s",
                 error.empty() ? "unexpected argument" : error.c_str(),
                 platform::frontEndOptionsHelp());
    return 2;
  }
  return platform::runProgram("platform-probe", options, [](platform::Machine& m) {
    platform::dosPrint(m, "probe ready\r\n");
    for (;;) {
      platform::BiosKey key = platform::readKeyWait(m);
      char line[32];
      std::snprintf(line, sizeof line, "%d:%d\r\n", key.ascii, key.scan);
      platform::dosPrint(m, line);
      if (key.ascii == 27) platform::endProgram(0);
    }
  });
}
