// A file opened for sequential reading, byte by byte, as DOS programs read
// their text files. Reads are buffered, so a huge file costs no memory.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class SequentialFile {
 public:
  SequentialFile() = default;
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;
  ~SequentialFile() { close(); }

  // Opens a file for reading. Returns false (and sets error to the system's
  // message) when it cannot be opened; a directory cannot.
  bool open(const std::string& path, std::string& error);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // The next byte, or -1 at the end of the file or on a read error.
  int readByte() {
    if (pos_ < len_) return static_cast<unsigned char>(buffer_[pos_++]);
    return refill() ? static_cast<unsigned char>(buffer_[pos_++]) : -1;
  }
  bool atEnd() { return pos_ >= len_ && !refill(); }

 private:
  bool refill();

  std::FILE* file_ = nullptr;
  char buffer_[16384];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

}  // namespace platform
