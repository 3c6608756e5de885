#include "platform/disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string currentDirectory() {
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  return ec ? std::string(".") : path.string();
}

std::optional<std::string> changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path,
                                                         std::string& error) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  std::vector<DirectoryEntry> dots;
  errno = 0;
  while (dirent* d = ::readdir(dir)) {
    DirectoryEntry e;
    e.name = d->d_name;
    struct stat st {};
    std::string full = joinPath(path, e.name);
    if (::stat(full.c_str(), &st) == 0) {
      e.directory = S_ISDIR(st.st_mode);
      e.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    } else if (d->d_type == DT_DIR) {
      e.directory = true;
    }
    bool dot = e.name == "." || e.name == "..";
    e.hidden = !dot && !e.name.empty() && e.name[0] == '.';
    (dot ? dots : entries).push_back(std::move(e));
  }
  ::closedir(dir);
  if (dots.size() == 2 && dots[0].name == "..") std::swap(dots[0], dots[1]);
  dots.insert(dots.end(), entries.begin(), entries.end());
  return dots;
}

std::optional<std::string> readFileBytes(const std::string& path, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  char buf[65536];
  while (data.size() < maxBytes && in.read(buf, sizeof buf).gcount() > 0) {
    std::size_t n = static_cast<std::size_t>(in.gcount());
    data.append(buf, std::min(n, maxBytes - data.size()));
  }
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<FileTail> readFileTail(const std::string& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<FileTail> tail;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    FileTail t;
    t.fileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t want = std::min<std::uint64_t>(t.fileSize, maxBytes);
    t.bytes.resize(static_cast<std::size_t>(want));
    auto from = static_cast<off_t>(t.fileSize - want);
    std::size_t got = 0;
    while (got < t.bytes.size()) {
      ssize_t n =
          ::pread(fd, t.bytes.data() + got, t.bytes.size() - got, from + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank meanwhile: what was read is its end no longer.
    if (got == t.bytes.size()) tail = std::move(t);
  }
  ::close(fd);
  return tail;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace platform
