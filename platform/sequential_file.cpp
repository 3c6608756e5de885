#include "platform/sequential_file.h"

#include <algorithm>
#include <utility>

namespace platform {

bool SequentialFile::open(DiskState& disk, const std::string& path, std::string& error) {
  OpenedFile file;
  if (!openFile(disk, path, file, error)) {
    close();
    return false;
  }
  open(std::move(file));
  return true;
}

void SequentialFile::open(OpenedFile file) {
  close();
  file_ = std::move(file);
  open_ = true;
  if (!file_.host) {
    data_ = file_.entry.data();
    len_ = file_.entry.size();
  }
}

std::optional<std::string> SequentialFile::readUpTo(std::size_t maxBytes) {
  std::string bytes;
  for (std::string_view ahead = buffered(); !ahead.empty() && bytes.size() < maxBytes;
       ahead = buffered()) {
    const std::size_t n = std::min(ahead.size(), maxBytes - bytes.size());
    bytes.append(ahead.substr(0, n));
    skip(n);
  }
  if (file_.host && std::ferror(file_.host.get())) return std::nullopt;
  return bytes;
}

void SequentialFile::close() {
  file_ = OpenedFile{};
  open_ = false;
  data_ = buffer_;
  pos_ = len_ = 0;
}

bool SequentialFile::refill() {
  if (!file_.host) return false;
  len_ = std::fread(buffer_, 1, sizeof buffer_, file_.host.get());
  pos_ = 0;
  return len_ > 0;
}

}  // namespace platform
