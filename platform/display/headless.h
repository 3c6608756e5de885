// The headless front end: no screen at all. Input comes from a key script,
// time from the virtual clock, and the screen goes to snapshot files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/key_script.h"
#include "platform/front_end.h"

namespace platform {

class HeadlessFrontEnd : public FrontEnd {
 public:
  // `snapshotDir` empty: snaps are not written.
  HeadlessFrontEnd(std::vector<ScriptEvent> events, std::string snapshotDir);

  bool realTime() const override { return false; }
  void pumpInput(Machine& m) override;
  void waitForInput(Machine& m, std::int64_t deadline) override;
  // The program has waited: snapshots that a script's wait has made due
  // are taken now.
  void waited(Machine& m) override;
  void finish(Machine& m) override;

  // Snapshot problems (a folder that cannot be written) collected for main.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void snap(Machine& m, const std::string& name);
  void delivered(Machine& m);
  void startWait(Machine& m, const ScriptEvent& ev);

  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  int pressed_ = 0;  // presses of the next event so far, when it is a repeated key
  std::string snapshotDir_;
  std::int64_t waitUntilNanos_ = -1;
  // When input last went to the program (-1: no wait may count from it):
  // a wait that comes next counts from there, the program's work on the
  // input included.
  std::int64_t deliveredAt_ = -1;
  std::vector<std::string> problems_;
};

// Reads and parses a script file; on failure returns nothing and sets error.
std::unique_ptr<HeadlessFrontEnd> openHeadless(const std::string& scriptPath,
                                               const std::string& snapshotDir, std::string& error);

}  // namespace platform
