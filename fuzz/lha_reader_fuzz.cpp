// Reads arbitrary bytes as an LHA archive, whatever they begin with, through
// liblhasa: the headers of every level, and every entry (with a 1 MB cap)
// through its method's decoder. No archive may crash, hang, or hold more
// than the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/lhasa_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCap = 1 << 20;
  std::string error;
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  auto reader = platform::openLha({"", bytes}, error);
  if (!reader) return 0;
  std::vector<platform::ListedEntry> listed;
  bool more = false;
  std::string damage;
  if (!platform::listLha(*reader, 1000, listed, more, damage, error)) return 0;
  for (const platform::ListedEntry& entry : listed) {
    std::string out;
    bool cut = false;
    platform::readLha(*reader, entry.index, entry.rawName, kCap, out, cut, error);
    if (out.size() > kCap || out.capacity() > kCap + 32) std::abort();
  }
  return 0;
}
