// A front end for tests that keeps a copy of the screen at every moment the
// machine shows one (each wait), and answers key polls as a test says.
#pragma once

#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"

namespace vorlan_test {

class RecordingFrontEnd : public platform::FrontEnd {
 public:
  // Called at every key poll with the poll's number (from 1).
  std::function<void(platform::Machine&, int)> onPump = [](platform::Machine&, int) {};
  std::vector<platform::Frame> frames;  // one per wait, while `record` is on
  bool record = true;
  int pumps = 0;

  bool realTime() const override { return false; }
  void pumpInput(platform::Machine& m) override { onPump(m, ++pumps); }
  void waitForInput(platform::Machine& m) override { platform::advanceVirtualClock(m, 1'000'000); }
  void present(platform::Machine& m) override {
    if (record) frames.push_back(platform::captureFrame(m));
  }
};

// Character and attribute of a 1-based cell of a captured text frame.
inline int frameChar(const platform::Frame& f, int row, int col) {
  return f.cells[static_cast<std::size_t>((row - 1) * f.cols + col - 1) * 2];
}
inline int frameAttr(const platform::Frame& f, int row, int col) {
  return f.cells[static_cast<std::size_t>((row - 1) * f.cols + col - 1) * 2 + 1];
}

}  // namespace vorlan_test
