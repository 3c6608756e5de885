// A front end for tests that keeps a copy of the screen at every moment the
// machine shows one (each wait), and answers key polls as a test says.
// It runs on the virtual clock.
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
  int waits = 0;  // idle waits for input

  bool realTime() const override { return false; }
  void pumpInput(platform::Machine& m) override { onPump(m, ++pumps); }
  // Input comes only at polls: an idle wait goes straight to its deadline.
  void waitForInput(platform::Machine& m, std::int64_t deadline) override {
    ++waits;
    platform::idleVirtualClock(m, deadline);
  }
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
