#include "viewer/render/art_file.h"

#include "platform/disk.h"
#include "platform/video_bios.h"
#include "viewer/render/art_lines.h"
#include "viewer/render/engine.h"
#include "viewer/render/file_kind.h"

namespace vorlan {

ArtFileFacts artFactsOf(std::string_view name, std::string_view tail, std::uint64_t fileSize) {
  ArtFileFacts facts;
  if (auto block = parseSauce(tail)) {
    facts.artBytes = static_cast<std::size_t>(fileSize - block->size);
    facts.ice = iceColours(block->record);
    facts.avatar = avatarRecord(block->record);
    facts.sauce = std::move(block->record);
  }
  facts.avatar = facts.avatar || isAvatarName(name);
  return facts;
}

ArtFileFacts readArtFacts(platform::DiskState& disk, const std::string& path) {
  auto tail = platform::readFileTail(disk, path, kSauceMaxBlock);
  if (!tail) {
    ArtFileFacts facts = artFactsOf(path, {}, 0);
    platform::OpenedFile file;
    std::string error;
    if (!platform::openFile(disk, path, file, error)) facts.unreadable = error;
    return facts;
  }
  return artFactsOf(path, tail->bytes, tail->fileSize);
}

void keepToArt(ArtLineReader& reader, const ArtFileFacts& facts) {
  reader.end = facts.artBytes;
  reader.avatarCodes = facts.avatar;
}

ShownArtFile::ShownArtFile(Engine& e, const ArtFileFacts& facts) : e_(e) {
  e.interpreter.avatarCodes = facts.avatar;
  if (facts.ice) platform::setBlinking(e.machine, false);
}

ShownArtFile::~ShownArtFile() {
  e_.interpreter.avatarCodes = true;
  platform::setBlinking(e_.machine, true);
}

}  // namespace vorlan
