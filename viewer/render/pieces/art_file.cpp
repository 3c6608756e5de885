#include "viewer/render/pieces/art_file.h"

#include <algorithm>
#include <utility>

#include "platform/disk.h"
#include "platform/video_bios.h"
#include "viewer/render/engine.h"
#include "viewer/render/files/file_kind.h"
#include "viewer/render/reading/art_lines.h"

namespace vorlan {
namespace {

// Enough of a file's start for every signature.
constexpr std::size_t kArtHeadBytes = 16;

// Opens the file into `file` and reads its facts from it, where they lie:
// its reading still starts at its first byte.
ArtFileFacts openedFacts(platform::DiskState& disk, const std::string& path,
                         platform::OpenedFile& file) {
  std::string error;
  if (!platform::openFile(disk, path, file, error)) {
    ArtFileFacts facts = artFactsOf(path, {}, 0);
    facts.unreadable = error;
    return facts;
  }
  auto tail = platform::readOpenedTail(file, kSauceMaxBlock);
  if (!tail) return artFactsOf(path, {}, 0);
  std::string head;
  if (tail->bytes.size() < tail->fileSize) head = platform::readOpenedHead(file, kArtHeadBytes);
  return artFactsOf(path, tail->bytes, tail->fileSize, head);
}

}  // namespace

ArtFileFacts artFactsOf(std::string_view name, std::string_view tail, std::uint64_t fileSize,
                        std::string_view head) {
  ArtFileFacts facts;
  if (auto block = parseSauce(tail)) {
    facts.artBytes = static_cast<std::size_t>(fileSize - block->size);
    facts.ice = iceColours(block->record);
    facts.avatar = avatarRecord(block->record);
    facts.sauce = std::move(block->record);
  }
  facts.avatar = facts.avatar || isAvatarName(name);
  if (head.empty() && tail.size() == fileSize) head = tail;
  const SauceRecord* sauce = facts.sauce ? &*facts.sauce : nullptr;
  head = head.substr(0, std::min(head.size(), facts.artBytes));
  facts.form = artFormOf(name, head, sauce);
  const std::uint64_t artBytes = std::min<std::uint64_t>(fileSize, facts.artBytes);
  facts.columns = artColumns(facts.form, sauce, artBytes, head);
  if (facts.form != ArtForm::Text) {
    // A form read into cells is never Avatar, and its own header, record or
    // kind says whether it was drawn for bright backgrounds.
    facts.avatar = false;
  }
  facts.ownFontLines = ownFontLines(facts.form, head);
  facts.picture = head.starts_with("GIF87a") || head.starts_with("GIF89a");
  return facts;
}

ArtFileFacts readArtFacts(platform::DiskState& disk, const std::string& path) {
  platform::OpenedFile file;
  return openedFacts(disk, path, file);
}

ArtFileFacts openArtFile(platform::DiskState& disk, const std::string& path,
                         platform::SequentialFile& file) {
  platform::OpenedFile opened;
  ArtFileFacts facts = openedFacts(disk, path, opened);
  const bool isOpen = opened.host || opened.held;
  if (isOpen)
    file.open(std::move(opened));
  else
    file.close();
  return facts;
}

void keepToArt(ArtLineReader& reader, const ArtFileFacts& facts) {
  reader.end = facts.artBytes;
  reader.avatarCodes = facts.avatar;
}

ArtLetters fileLetters(const ArtFileFacts& facts) {
  return artLetters(facts.sauce, facts.ownFontLines);
}

ShownArtFile::ShownArtFile(Engine& e, const ArtFileFacts& facts)
    : e_(e), letters_(e.machine, fileLetters(facts)) {
  e.reader.avatarCodes = facts.avatar;
  if (facts.ice) platform::setBlinking(e.machine, false);
}

ShownArtFile::~ShownArtFile() {
  e_.reader.avatarCodes = true;
  platform::setBlinking(e_.machine, true);
}

}  // namespace vorlan
