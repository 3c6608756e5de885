#include "support/test_machine.h"

#include "platform/video_bios.h"

namespace vorlan_test {

std::unique_ptr<platform::Machine> makeMachine(const platform::MachineConfig& config) {
  auto m = std::make_unique<platform::Machine>();
  platform::powerOn(*m, config);
  return m;
}

static std::uint32_t cellOffset(const platform::Machine& m, int row, int col) {
  return static_cast<std::uint32_t>(platform::displayedPageStart(m) +
                                    ((row - 1) * platform::textColumns(m) + col - 1) * 2);
}

std::string screenRow(const platform::Machine& m, int row) {
  std::string out;
  for (int c = 1; c <= platform::textColumns(m); ++c)
    out +=
        static_cast<char>(platform::peekText(m, platform::textSegment(m), cellOffset(m, row, c)));
  return out;
}

int cellAttr(const platform::Machine& m, int row, int col) {
  return platform::peekText(m, platform::textSegment(m), cellOffset(m, row, col) + 1);
}

int cellChar(const platform::Machine& m, int row, int col) {
  return platform::peekText(m, platform::textSegment(m), cellOffset(m, row, col));
}

}  // namespace vorlan_test
