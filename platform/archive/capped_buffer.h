// Growing an entry's bytes without ever holding more memory than its cap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace platform {

// Makes room for `more` bytes after what out holds, doubling as a string
// would but never reserving past limit (out.size() + more must not pass it).
inline void makeRoom(std::string& out, std::size_t more, std::size_t limit) {
  std::size_t need = out.size() + more;
  if (need <= out.capacity()) return;
  std::size_t want = std::min(std::max(need, out.capacity() * 2), std::max(limit, need));
  std::string bigger;
  bigger.reserve(want);
  bigger.append(out);
  out.swap(bigger);
}

// Copies length bytes that began distance bytes back in out (distance >= 1);
// bytes before the start of out count as zeros, as the PKZIP methods say.
inline void copyBack(std::string& out, std::size_t distance, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t at = out.size();
    out.push_back(distance <= at ? out[at - distance] : '\0');
  }
}

}  // namespace platform
