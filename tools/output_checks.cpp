#include "tools/output_checks.h"

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace render_tool {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The host file that holds an input: the input itself, or for art in a pack
// (PACK.ZIP/ART/LOGO.ANS) the pack, the longest leading part of the path
// that the host has. Nothing for a folder or a path the host lacks.
std::optional<struct stat> hostFileOf(std::string path) {
  for (;;) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return std::nullopt;
      return st;
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    path.resize(slash);
  }
}

const char* kindOf(const struct stat& st) {
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a file";
}

}  // namespace

std::string outputNameProblem(const std::string& out, const std::vector<std::string>& inputs) {
  struct stat st {};
  // Nothing there, or a link to nothing: a new file, made beside the name.
  if (::stat(out.c_str(), &st) != 0) return "";
  for (const std::string& input : inputs)
    if (auto host = hostFileOf(input); host && sameFile(*host, st))
      return "the same file as " + input +
             ", the art being drawn; give the picture a name of its own";
  // A folder is the writer's to refuse, as it always has been.
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return "";
  struct stat standardOutput {};
  if (::fstat(STDOUT_FILENO, &standardOutput) == 0 && sameFile(standardOutput, st)) return "";
  return std::string("not a regular file but ") + kindOf(st) +
         ": a picture is written only to a file";
}

std::string pictureSizeProblem(long long width, long long height) {
  if (width <= kMaxPngSide && height <= kMaxPngSide) return "";
  return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels is more than a PNG holds (" + std::to_string(kMaxPngSide) +
         " pixels each way at most); --columns draws a tall piece wider";
}

}  // namespace render_tool
