#include "platform/display/temporary_files.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace platform::temporary_files {
namespace {

constexpr int kSlots = 8;
constexpr std::size_t kLongestName = 4096;  // PATH_MAX, its zero byte included

struct Slot {
  char name[kLongestName];
  volatile std::sig_atomic_t held;
};
Slot slots[kSlots];

void removeAndEnd(int sig) {
  for (Slot& slot : slots)
    if (slot.held) ::unlink(slot.name);
  // The handler was installed with SA_RESETHAND: the signal now ends the
  // process the usual way.
  ::raise(sig);
}

}  // namespace

void removeOnEndSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &action, nullptr);
  }
}

int hold(const std::string& path) {
  if (path.size() >= kLongestName) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = slots[i];
    if (slot.held) continue;
    std::memcpy(slot.name, path.c_str(), path.size() + 1);
    // The name is whole before a handler can see the slot held.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.held = 1;
    return i;
  }
  return -1;
}

void release(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].held = 0;
}

}  // namespace platform::temporary_files
