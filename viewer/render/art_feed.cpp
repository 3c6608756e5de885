#include "viewer/render/art_feed.h"

#include <string_view>

#include "viewer/render/engine.h"

namespace vorlan {

std::size_t feedStoredBytes(Engine& e, ArtLineReader& reader) {
  std::size_t fed = 0;
  while (collectingAvatarBytes(e.interpreter)) {
    const std::string_view bytes = storedBytesAhead(reader);
    if (bytes.empty()) break;
    const std::size_t i = feedAvatarBytes(e, bytes);
    takeStoredBytes(reader, i);
    fed += i;
  }
  return fed;
}

namespace {

// A line that lies whole in the read-ahead with nothing in it the line rule
// changes goes to the interpreter in one piece, Avatar codes and all: their
// bytes are the same whether taken as the line's or as stored. False when
// the line must go piece by piece.
bool feedPlainLine(Engine& e, ArtLineReader& reader) {
  std::string_view bytes;
  if (!plainLineAhead(reader, bytes)) return false;
  feedText(e, bytes);
  takeStoredBytes(reader, bytes.size());
  // The CR is an Avatar code's byte when one collects it.
  if (collectingAvatarBytes(e.interpreter)) return true;
  takeLineEnd(reader);
  feedText(e, "\r\n");
  return true;
}

}  // namespace

void feedArt(Engine& e, ArtLineReader& reader) {
  std::string_view line;
  for (;;) {
    feedStoredBytes(e, reader);
    if (feedPlainLine(e, reader)) continue;
    if (!readArtLine(reader, line)) break;
    feedText(e, line);
    if (!reader.cut && !reader.atLead) feedText(e, "\r\n");
  }
}

}  // namespace vorlan
