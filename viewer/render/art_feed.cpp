#include "viewer/render/art_feed.h"

#include <string>

#include "viewer/render/engine.h"

namespace vorlan {

std::size_t feedStoredBytes(Engine& e, ArtLineReader& reader) {
  std::size_t fed = 0;
  while (collectingAvatarBytes(e.interpreter)) {
    int b = readStoredByte(reader);
    if (b < 0) break;
    feedByte(e, static_cast<std::uint8_t>(b));
    ++fed;
  }
  return fed;
}

void feedArt(Engine& e, ArtLineReader& reader) {
  std::string line;
  for (;;) {
    feedStoredBytes(e, reader);
    if (!readArtLine(reader, line)) break;
    feedText(e, line);
    if (!reader.cut && !reader.atLead) feedText(e, "\r\n");
  }
}

}  // namespace vorlan
