// A file opened for sequential reading, byte by byte, as DOS programs read
// their text files. A host file is read through a buffer, so a huge file
// costs no memory; an archive's entry is read into memory when it is opened.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace platform {

class SequentialFile {
 public:
  // How much of a host file one read takes (large reads cost fewer calls
  // into the system on big art).
  static constexpr std::size_t kReadAhead = 65536;

  SequentialFile() = default;
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;
  ~SequentialFile() { close(); }

  // Opens a file for reading through the disk services. Returns false (and
  // sets error to the reason) when it cannot be opened; a folder, a device
  // or a pipe cannot. An entry longer than the disk's cap ends there, as at
  // a Ctrl-Z.
  bool open(DiskState& disk, const std::string& path, std::string& error);
  // Reads a file opened already, from where its reading stands (its first
  // byte, when only its ends and head were looked at).
  void open(OpenedFile file);
  void close();
  bool isOpen() const { return open_; }
  // The next byte, or -1 at the end of the file or on a read error.
  int readByte() {
    if (pos_ < len_) return static_cast<unsigned char>(data_[pos_++]);
    return refill() ? static_cast<unsigned char>(data_[pos_++]) : -1;
  }
  bool atEnd() { return pos_ >= len_ && !refill(); }
  // The bytes read ahead, to be looked at in place (more are read when none
  // are left); empty at the end of the file. They stay where they are until
  // the next read.
  std::string_view buffered() {
    if (pos_ >= len_ && !refill()) return {};
    return {data_ + pos_, len_ - pos_};
  }
  // Takes n of the buffered bytes (n <= buffered().size()).
  void skip(std::size_t n) { pos_ += n; }
  // Takes up to maxBytes of what is left, at once; nothing on a read error.
  std::optional<std::string> readUpTo(std::size_t maxBytes);

 private:
  bool refill();

  OpenedFile file_;
  bool open_ = false;
  const char* data_ = buffer_;  // buffer_, or the entry's bytes
  char buffer_[kReadAhead];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

}  // namespace platform
