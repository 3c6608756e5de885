#include "platform/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/build_identity.h"

namespace platform {
namespace {

// What a module exports beside its entry: the identity of its build.
constexpr const char* kIdentitySymbol = "vorlan_build_identity";

std::vector<std::filesystem::path> modulePlaces() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (dir.empty()) return {};
  return {dir, (dir / VORLAN_MODULES_FROM_PROGRAM).lexically_normal()};
}

bool readAll(int fd, void* to, std::size_t length, off_t offset) {
  return ::pread(fd, to, length, offset) == static_cast<ssize_t>(length);
}

bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Why the file cannot be a whole module of this machine, or empty when it
// can: loading maps its segments as the headers state them, and a part of
// a segment past the end of the file faults when it is first read.
std::string fileProblem(const std::filesystem::path& file) {
  // Not held at the opening by a pipe no one writes to (or a device that
  // waits): what is not a regular file is refused once open.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  Elf64_Ehdr header{};
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (!readAll(fd, &header, sizeof header, 0) ||
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
             header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
    problem = "not a shared library of this machine";
  } else {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    bool whole = within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size) &&
                 within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size) &&
                 readAll(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr),
                         static_cast<off_t>(header.e_phoff));
    for (const Elf64_Phdr& segment : segments) {
      whole = whole && within(segment.p_offset, segment.p_filesz, size);
    }
    if (!whole) problem = "the file is cut short";
  }
  ::close(fd);
  return problem;
}

// The first line of what a child wrote, without the sanitizers' "==PID=="
// in front of it.
std::string firstLine(std::string text) {
  std::size_t start = text.find_first_not_of("\r\n");
  text = start == std::string::npos ? std::string() : text.substr(start);
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.rfind("==", 0) == 0) {
    std::size_t end = text.find("==", 2);
    if (end != std::string::npos) text = text.substr(end + 2);
  }
  return text;
}

// Loads the module in a child process first: whatever the module does as it
// loads (fail to find a library, find the sanitizers' runtime missing and
// end the process, fault) then happens there, while this process still has
// the screen and the terminal in hand. Empty when the child loaded it.
std::string trialProblem(const std::filesystem::path& file) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};  // no trial, as before
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    // Nothing the module writes reaches the terminal; its words come back.
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      if (why != nullptr) (void)!::write(STDERR_FILENO, why, std::strlen(why));
    }
    ::_exit(module != nullptr ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string said;
  char chunk[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (said.size() < 4096) said.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string why = firstLine(said);
  if (WIFSIGNALED(status)) {
    std::string signal = ::strsignal(WTERMSIG(status));
    return why.empty() ? "it ends the program as it loads (" + signal + ")" : why;
  }
  return why.empty() ? "it ends the program as it loads" : why;
}

}  // namespace

std::string moduleSearchPath() {
  std::string text;
  for (const auto& place : modulePlaces()) {
    if (!text.empty()) text += ", ";
    text += place.string();
  }
  return text.empty() ? "nowhere (the program's own folder is unknown)" : text;
}

const char* buildIdentity() { return VORLAN_BUILD_IDENTITY; }

void* openModuleFile(const std::filesystem::path& file, const char* entry, std::string& error) {
  std::string problem = fileProblem(file);
  if (problem.empty()) problem = trialProblem(file);
  if (!problem.empty()) {
    error = "cannot load " + file.string() + ": " + problem;
    return nullptr;
  }
  // Every symbol now, so a module that does not fit fails here and not in
  // the middle of a run; its own symbols stay its own.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  const auto* identity = static_cast<const char*>(dlsym(module, kIdentitySymbol));
  void* found = identity != nullptr ? dlsym(module, entry) : nullptr;
  if (!found) {
    error = file.string() + " is not a module of this program (no " +
            (identity != nullptr ? entry : kIdentitySymbol) + ")";
  } else if (std::strcmp(identity, buildIdentity()) != 0) {
    error = file.string() + " belongs to another build of this program";
    found = nullptr;
  }
  if (!found) dlclose(module);
  return found;
}

void* openModuleEntry(const std::string& fileName, const char* entry, std::string& error) {
  for (const auto& place : modulePlaces()) {
    std::filesystem::path file = place / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    return openModuleFile(file, entry, error);
  }
  error = "the module " + fileName + " is not installed (looked in " + moduleSearchPath() + ")";
  return nullptr;
}

}  // namespace platform
