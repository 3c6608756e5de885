// terminal-glyphs FONTFILE: the characters the terminal shows for the codes
// a 4096-byte 8x16 font draws in its own way, one "XX U+YYYY" line each.
// The tmux session test uses it to know what to expect in those cells.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/cp437.h"
#include "platform/display/terminal/glyph_matcher.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal-glyphs FONTFILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (!in.eof() && !in) {
    std::fprintf(stderr, "terminal-glyphs: cannot read %s\n", argv[1]);
    return 1;
  }
  if (bytes.size() != 4096) {
    std::fprintf(stderr, "terminal-glyphs: %s is not a 4096-byte font\n", argv[1]);
    return 1;
  }
  std::array<std::uint8_t, 4096> font{};
  std::copy(bytes.begin(), bytes.end(), font.begin());
  platform::GlyphMatcher matcher;
  const platform::GlyphTable& table = matcher.table(font, 16);
  for (int code = 0; code < 256; ++code)
    if (table[code] != platform::cp437ToUnicode(static_cast<std::uint8_t>(code)))
      std::printf("%02X U+%04X\n", code, static_cast<unsigned>(table[code]));
  return 0;
}
