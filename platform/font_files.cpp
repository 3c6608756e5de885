#include "platform/font_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/disk.h"

namespace platform {

std::string programDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::optional<std::array<std::uint8_t, 4096>> readFontFile(DiskState& disk,
                                                           const std::string& startDirectory,
                                                           const std::string& name) {
  for (const std::string& dir : {startDirectory, programDirectory()}) {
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
