// A fresh test machine whose keys come from a key script, as a headless run
// would get them; when the script runs out, the program is ended.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "generator/console.h"
#include "platform/display/headless.h"
#include "platform/display/key_script.h"
#include "support/test_machine.h"

namespace generator_test {

struct ScriptedMachine {
  std::unique_ptr<platform::Machine> machine = vorlan_test::makeMachine();
  std::unique_ptr<platform::HeadlessFrontEnd> frontEnd;
  generator::Console console;

  explicit ScriptedMachine(const std::string& script) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    if (!platform::parseKeyScript(script, events, error)) throw std::runtime_error(error);
    frontEnd = std::make_unique<platform::HeadlessFrontEnd>(std::move(events), "");
    machine->frontEnd = frontEnd.get();
    console = generator::openConsole(*machine);
  }
  platform::Machine& m() { return *machine; }
};

}  // namespace generator_test
