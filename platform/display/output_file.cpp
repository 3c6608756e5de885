#include "platform/display/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/display/temporary_files.h"

namespace platform {

OutputFile::~OutputFile() { discard(); }

namespace {

// A name written in place rather than replaced: a device or a pipe, or a
// link to one, or to what this program's own output goes to
// (--out /dev/stdout > FILE). A link to anything else is replaced: it may
// have been planted to lead the write elsewhere.
bool writtenInPlace(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(path.c_str(), &st) != 0) return false;
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return true;
  struct stat out {};
  return link && S_ISREG(st.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 &&
         out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

}  // namespace

std::FILE* OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  struct stat st {};
  if (writtenInPlace(path)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (!file_) {
      error = std::strerror(errno);
      if (fd >= 0) ::close(fd);
    }
    return file_;
  }
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return nullptr;
  }
  std::string temporary = path + ".XXXXXX";
  // An end signal between making the file and holding it would leave it
  // behind: the signals wait until it is held.
  sigset_t ending{}, before{};
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  int failure = errno;
  if (fd >= 0) {
    temporary_ = temporary;
    held_ = temporary_files::hold(temporary_);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    error = std::strerror(failure);
    return nullptr;
  }
  // A new file gets the permissions any new file of the user gets.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) == 0) file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error = std::strerror(errno);
    ::close(fd);
    discard();
  }
  return file_;
}

std::string OutputFile::finish() {
  if (!file_) return std::strerror(EBADF);
  bool written = std::fflush(file_) == 0;
  int failure = written ? 0 : errno;
  if (std::fclose(file_) != 0 && written) {
    written = false;
    failure = errno;
  }
  file_ = nullptr;
  if (written && !temporary_.empty()) {
    if (::rename(temporary_.c_str(), path_.c_str()) == 0) {
      temporary_.clear();
    } else {
      written = false;
      failure = errno;
    }
  }
  discard();
  return written ? std::string() : std::strerror(failure);
}

void OutputFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  temporary_files::release(held_);
  held_ = -1;
}

std::string writeOutputFile(const std::string& path, std::string_view bytes) {
  OutputFile out;
  std::string error;
  std::FILE* file = out.open(path, error);
  if (!file) return path + ": " + error;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    error = std::strerror(errno);
    return path + ": " + error;
  }
  error = out.finish();
  return error.empty() ? error : path + ": " + error;
}

}  // namespace platform
