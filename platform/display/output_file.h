// Files written for the user (pictures, snapshots): written whole under a
// temporary name in their own folder and renamed over the name at the end.
// A link planted at the name is replaced, never followed, so nothing is
// written outside the folder; a write that fails leaves what was there. A
// device or a pipe at the name (/dev/full, a FIFO), or a link to one or to
// the program's own output (/dev/stdout), is written in place. Where the
// program has asked for it (temporary_files.h), an end signal removes the
// temporary file too.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file not finished goes: its temporary is removed.
  ~OutputFile();

  // The stream to write to; nothing, and the reason, when it cannot be made.
  std::FILE* open(const std::string& path, std::string& error);
  // Closes the stream and puts the file at its name. Returns an empty
  // string, or the reason it could not be written (nothing is then left).
  std::string finish();

 private:
  void discard();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;  // empty: written in place
  int held_ = -1;          // its slot among the temporary files an end signal removes
};

// Writes `bytes` as the file `path`: an empty string, or "path: reason".
std::string writeOutputFile(const std::string& path, std::string_view bytes);

}  // namespace platform
