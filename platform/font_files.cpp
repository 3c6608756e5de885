#include "platform/font_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/disk.h"

// The data folder of an installed copy, seen from the folder of its programs.
#ifndef VORLAN_DATA_FROM_PROGRAM
#define VORLAN_DATA_FROM_PROGRAM "../share/vorlan"
#endif

namespace platform {

std::string programDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string installedDataDirectory() {
  std::string program = programDirectory();
  if (program.empty()) return program;
  return (std::filesystem::path(program) / VORLAN_DATA_FROM_PROGRAM).lexically_normal().string();
}

std::optional<std::array<std::uint8_t, 4096>> readFontFile(DiskState& disk,
                                                           const std::string& startDirectory,
                                                           const std::string& name) {
  for (const std::string& dir : {startDirectory, programDirectory(), installedDataDirectory()}) {
    if (dir.empty()) continue;
    auto bytes = readFileBytes(disk, joinPath(dir, name), 4096);
    if (!bytes || bytes->size() < 4096) continue;
    std::array<std::uint8_t, 4096> glyphs{};
    std::copy_n(bytes->begin(), 4096, glyphs.begin());
    return glyphs;
  }
  return std::nullopt;
}

}  // namespace platform
