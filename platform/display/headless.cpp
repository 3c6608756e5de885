#include "platform/display/headless.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/clock.h"
#include "platform/display/snapshot.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

namespace platform {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptEvent> events, std::string snapshotDir)
    : events_(std::move(events)), snapshotDir_(std::move(snapshotDir)) {}

void HeadlessFrontEnd::snap(Machine& m, const std::string& name) {
  if (snapshotDir_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(snapshotDir_, ec);
  std::string err = writeSnapshot(snapshotDir_, name, captureFrame(m));
  if (!err.empty()) problems_.push_back(err);
}

void HeadlessFrontEnd::pumpInput(Machine& m) {
  if (!keyboardEmpty(m)) return;
  if (waitUntilNanos_ >= 0) {
    if (machineNanos(m) < waitUntilNanos_) return;
    waitUntilNanos_ = -1;
  }
  // Snapshots are taken as they come; the first event that is input ends
  // this poll, so the program sees one event per read.
  while (next_ < events_.size()) {
    const ScriptEvent& ev = events_[next_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Snap: snap(m, ev.name); continue;
      case ScriptEvent::Kind::Key:
        delivered(m);
        pushKey(m, ev.key);
        // A repeated key stays the next event until it has been pressed its count.
        if (++pressed_ < ev.repeat) {
          --next_;
        } else {
          pressed_ = 0;
        }
        return;
      case ScriptEvent::Kind::Wait: startWait(m, ev); return;
      case ScriptEvent::Kind::Mouse: {
        delivered(m);
        // The first of the driver's 200 lines that lies in the row, however
        // many rows the letters' height gives.
        const int rows = std::max(textRows(m), 1);
        setHostMouse(m, (ev.col - 1) * 8, ((ev.row - 1) * 200 + rows - 1) / rows, ev.buttons);
        return;
      }
      case ScriptEvent::Kind::Quit: next_ = events_.size(); throw ProgramEnd{0, true};
    }
  }
  throw ProgramEnd{0, true};
}

void HeadlessFrontEnd::delivered(Machine& m) { deliveredAt_ = machineNanos(m); }

void HeadlessFrontEnd::startWait(Machine& m, const ScriptEvent& ev) {
  std::int64_t from = deliveredAt_ >= 0 ? deliveredAt_ : machineNanos(m);
  deliveredAt_ = -1;
  waitUntilNanos_ = from + static_cast<std::int64_t>(ev.seconds * 1e9);
}

void HeadlessFrontEnd::waited(Machine& m) {
  // A wait after a key counts from the key, and it may end inside one of
  // the program's own waits (a message shown for a while, a wipe): the
  // snapshots after it are taken there, as the screen stands. Keys still
  // wait for the program to read them.
  auto nextIs = [&](ScriptEvent::Kind kind) {
    return next_ < events_.size() && events_[next_].kind == kind;
  };
  for (;;) {
    if (waitUntilNanos_ < 0) {
      if (deliveredAt_ < 0 || !nextIs(ScriptEvent::Kind::Wait)) return;
      startWait(m, events_[next_++]);
    }
    if (machineNanos(m) < waitUntilNanos_ || !nextIs(ScriptEvent::Kind::Snap)) return;
    waitUntilNanos_ = -1;
    while (nextIs(ScriptEvent::Kind::Snap)) snap(m, events_[next_++].name);
    delivered(m);  // a wait that follows runs on from here
  }
}

void HeadlessFrontEnd::waitForInput(Machine& m, std::int64_t deadline) {
  // The clock jumps over the polls in which nothing could happen: to the
  // deadline or to the end of a scripted wait. Without a wait the next
  // event is taken at the next poll, one poll's time on.
  std::int64_t until = machineNanos(m);
  if (waitUntilNanos_ >= 0 && until < waitUntilNanos_) until = std::min(deadline, waitUntilNanos_);
  idleVirtualClock(m, until);
}

void HeadlessFrontEnd::finish(Machine& m) { snap(m, "final"); }

namespace {

// The script is the front end's own input, not a file the program opens: a
// pipe (a shell's process substitution) is as good as a file.
std::optional<std::string> readScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::unique_ptr<HeadlessFrontEnd> openHeadless(const std::string& scriptPath,
                                               const std::string& snapshotDir, std::string& error) {
  std::vector<ScriptEvent> events;
  if (!scriptPath.empty()) {
    auto text = readScript(scriptPath);
    if (!text) {
      error = scriptPath + ": cannot read the script";
      return nullptr;
    }
    if (!parseKeyScript(*text, events, error)) {
      error = scriptPath + ": " + error;
      return nullptr;
    }
  }
  return std::make_unique<HeadlessFrontEnd>(std::move(events), snapshotDir);
}

}  // namespace platform
