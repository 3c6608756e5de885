// One run of the application generator, from the start-up question to the
// closing screen.
#pragma once

#include <string>

#include "generator/applicant.h"
#include "generator/console.h"
#include "platform/machine.h"

namespace generator {

struct GeneratorRun {
  Console console;
  Applicant applicant;
  std::string key;    // the last key read on the menu
  int selection = 1;  // the highlighted category, 1 to 7
};

// Runs the whole program on the machine and ends it with status 0. Files are
// written to `directory` (empty: the current directory). A file or archive
// that cannot be written throws platform::HostFailure.
void runGenerator(platform::Machine& m, const std::string& directory = {});

// The steps, for a run made by the caller.
void askStartupQuestion(GeneratorRun& run);
void showTitleScreen(GeneratorRun& run);
void askQuickInfo(GeneratorRun& run);
void runMenu(GeneratorRun& run);
void saveApplication(GeneratorRun& run, const std::string& directory);

}  // namespace generator
