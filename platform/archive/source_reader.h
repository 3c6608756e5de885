// An archive's bytes, open for reading anywhere for as long as its reader
// lives: the bytes in memory, or the host file, opened once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/archive/archive_readers.h"

namespace platform {

class SourceReader {
 public:
  // False, with the system's reason in error, when a host file cannot be
  // opened or its size cannot be learnt.
  bool open(const ArchiveSource& source, std::string& error);

  std::uint64_t size() const { return size_; }
  // Up to length bytes at offset into to; how many there were.
  std::size_t readSome(std::uint64_t offset, std::size_t length, std::uint8_t* to) const;
  // All length bytes at offset, or false.
  bool read(std::uint64_t offset, std::size_t length, std::uint8_t* to) const {
    return readSome(offset, length, to) == length;
  }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::shared_ptr<const std::string> bytes_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t size_ = 0;
};

}  // namespace platform
