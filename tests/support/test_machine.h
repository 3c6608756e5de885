// A fresh machine for a test: mode 3, virtual clock, no front end.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace vorlan_test {

std::unique_ptr<platform::Machine> makeMachine(const platform::MachineConfig& config = {});

// The characters of row `row` (1-based) of the displayed page as CP437 bytes.
std::string screenRow(const platform::Machine& m, int row);
// The attribute byte of a 1-based cell of the displayed page.
int cellAttr(const platform::Machine& m, int row, int col);
int cellChar(const platform::Machine& m, int row, int col);

}  // namespace vorlan_test
