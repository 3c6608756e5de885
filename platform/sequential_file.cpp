#include "platform/sequential_file.h"

namespace platform {

bool SequentialFile::open(DiskState& disk, const std::string& path, std::string& error) {
  close();
  if (!openFile(disk, path, file_, error)) return false;
  open_ = true;
  if (!file_.host) {
    data_ = file_.entry.data();
    len_ = file_.entry.size();
  }
  return true;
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
