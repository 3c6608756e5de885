#include "platform/archive/source_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool SourceReader::open(const ArchiveSource& source, std::string& error) {
  if (source.bytes) {
    bytes_ = source.bytes;
    size_ = bytes_->size();
    return true;
  }
  file_.reset(std::fopen(source.path.c_str(), "rb"));
  off_t end = file_ && fseeko(file_.get(), 0, SEEK_END) == 0 ? ftello(file_.get()) : -1;
  if (end < 0) {
    error = std::strerror(errno);
    file_.reset();
    return false;
  }
  size_ = static_cast<std::uint64_t>(end);
  return true;
}

std::size_t SourceReader::readSome(std::uint64_t offset, std::size_t length,
                                   std::uint8_t* to) const {
  if (offset >= size_) return 0;
  if (length > size_ - offset) length = static_cast<std::size_t>(size_ - offset);
  if (bytes_) {
    std::memcpy(to, bytes_->data() + offset, length);
    return length;
  }
  if (!file_) return 0;
  std::size_t got = 0;
  while (got < length) {
    ssize_t n =
        ::pread(::fileno(file_.get()), to + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace platform
