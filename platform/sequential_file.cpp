#include "platform/sequential_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace platform {

bool SequentialFile::open(const std::string& path, std::string& error) {
  close();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void SequentialFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = len_ = 0;
}

bool SequentialFile::refill() {
  if (!file_) return false;
  len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  pos_ = 0;
  return len_ > 0;
}

}  // namespace platform
