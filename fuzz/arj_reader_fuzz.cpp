// Reads arbitrary bytes as an ARJ archive, whatever they begin with: the
// main header, the file headers with their comments and extended headers,
// and every entry (with a 1 MB cap) through its method. No archive may
// crash, hang, or hold more than the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/arj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCap = 1 << 20;
  std::string error;
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  auto reader = platform::openArj({"", bytes}, error);
  if (!reader) return 0;
  std::vector<platform::ListedEntry> listed;
  bool more = false;
  std::string damage;
  platform::listArj(*reader, 1000, listed, more, damage);
  for (const platform::ListedEntry& entry : listed) {
    std::string out;
    bool cut = false;
    platform::readArj(*reader, entry.index, entry.rawName, kCap, out, cut, error);
    if (out.size() > kCap || out.capacity() > kCap + 32) std::abort();
  }
  return 0;
}
