#include "viewer/render/reading/art_lines.h"

#include <algorithm>

namespace vorlan {

ArtLineReader artLinesFromFile(platform::SequentialFile& file) {
  ArtLineReader r;
  r.file = &file;
  return r;
}

ArtLineReader artLinesFromBytes(std::string_view bytes) {
  ArtLineReader r;
  r.bytes = bytes;
  return r;
}

std::string_view artAhead(ArtLineReader& r) {
  if (r.ended || r.pos >= r.end) return {};
  std::string_view s;
  if (r.file)
    s = r.file->buffered();
  else if (r.pos < r.bytes.size())
    s = r.bytes.substr(r.pos);
  return s.substr(0, std::min(s.size(), r.end - r.pos));
}

void takeArt(ArtLineReader& r, std::size_t n) {
  r.pos += n;
  if (r.file) r.file->skip(n);
}

bool moreArt(ArtLineReader& r, bool storedBytes) {
  const LineRule& rule = r.rule;
  if (rule.crDue) return true;
  for (;;) {
    const std::string_view a = artAhead(r);
    if (a.empty()) return false;
    if (storedBytes) return true;
    const auto b = static_cast<std::uint8_t>(a[0]);
    if (b != 0) return b != kCtrlZ;
    r.rule.lfJoins = false;
    takeArt(r, 1);
  }
}

}  // namespace vorlan
