#include "platform/archive/read_at.h"

#include <cstdio>
#include <cstring>

namespace platform {

bool withRandomAccess(const ArchiveSource& source,
                      const std::function<void(const ReadAt& readAt, std::uint64_t size)>& use) {
  if (source.bytes) {
    const std::string& bytes = *source.bytes;
    use(
        [&bytes](std::uint64_t offset, std::size_t length, std::uint8_t* to) {
          if (offset > bytes.size() || bytes.size() - offset < length) return false;
          std::memcpy(to, bytes.data() + offset, length);
          return true;
        },
        bytes.size());
    return true;
  }
  std::FILE* file = std::fopen(source.path.c_str(), "rb");
  if (file == nullptr) return false;
  off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
  if (size >= 0) {
    use(
        [file](std::uint64_t offset, std::size_t length, std::uint8_t* to) {
          return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
                 std::fread(to, 1, length, file) == length;
        },
        static_cast<std::uint64_t>(size));
  }
  std::fclose(file);
  return size >= 0;
}

}  // namespace platform
