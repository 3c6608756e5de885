// Builds the viewer's screen fonts from the console fonts of the host.
//
//   make_fonts CONSOLE_FONT_DIR OWN_GLYPHS OUT_DIR
//
// Reads default8x16, alt-8x8, cp865-8x8 and cp850-8x8 (.psf.gz, PSF1) from
// CONSOLE_FONT_DIR and the glyph pictures of our own from OWN_GLYPHS, and
// writes into OUT_DIR:
//   vrl-fnt1.bin      browser font: CP437 with the function-key icons
//   vrl-fnt2.bin      viewing font: plain CP437
//   vrl-fnt3.bin      help font: CP437 with four arrows
//   builtin_font.cpp  the viewing font and the 8x8 font compiled in, and our
//                     own glyphs with the characters a terminal shows for them
// Each .bin is 256 glyphs x 16 bytes, one byte a scan line, bit 7 leftmost.
// Any fault in the inputs stops the build with a message naming it.
#include <zlib.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Font16 = std::array<std::uint8_t, 4096>;
using Font8 = std::array<std::uint8_t, 2048>;

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw BuildError("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  bool failed = n < 0;
  gzclose(f);
  if (failed) throw BuildError("cannot decompress " + path);
  return data;
}

// The first 256 glyphs of a PSF1 font of the given height. A font with 512
// glyphs or a Unicode table is accepted; only the first 256 glyphs are used.
std::vector<std::uint8_t> readPsf1(const std::string& path, int height) {
  std::vector<std::uint8_t> d = readGzip(path);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) throw BuildError(path + ": not a PSF1 font");
  if (d[3] != height)
    throw BuildError(path + ": glyphs are " + std::to_string(d[3]) + " lines high, not " +
                     std::to_string(height));
  std::size_t size = 256u * static_cast<std::size_t>(height);
  if (d.size() < 4 + size) throw BuildError(path + ": fewer than 256 glyphs");
  return {d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(size)};
}

// The 50-row mode needs an 8x8 font in CP437 order, and no console font is
// one. alt-8x8 carries the IBM shapes for 00h-7Fh (its upper half is
// Cyrillic, and its line characters sit one scan line higher than IBM's, so
// that 8x8 half-block art would not split evenly). cp865-8x8 follows CP437
// from 80h to FFh, with IBM's line and block characters, except at three
// codes where code page 865 differs: 9Bh o-slash (CP437 cent), 9Dh O-slash
// (yen) and AFh currency sign (right guillemet). Those three come from
// cp850-8x8, drawn in the same design, which holds cent at BDh, yen at BEh
// and the guillemet at AFh.
Font8 compose8x8(const std::string& dir) {
  auto alt = readPsf1(dir + "/alt-8x8.psf.gz", 8);
  auto cp865 = readPsf1(dir + "/cp865-8x8.psf.gz", 8);
  auto cp850 = readPsf1(dir + "/cp850-8x8.psf.gz", 8);
  Font8 font{};
  auto take = [&](const std::vector<std::uint8_t>& from, int fromCode, int code) {
    for (int y = 0; y < 8; ++y) font[code * 8 + y] = from[fromCode * 8 + y];
  };
  for (int c = 0; c < 256; ++c) take(c < 0x80 ? alt : cp865, c, c);
  take(cp850, 0xBD, 0x9B);
  take(cp850, 0xBE, 0x9D);
  take(cp850, 0xAF, 0xAF);
  return font;
}

// Our own glyphs, drawn in a text file: '#' a lit dot, '.' a dark one.
//   font NAME                 the font the following glyphs go into
//   glyph CODE "S"            16 lines of 8 dots
//   pair LEFT RIGHT "SS"      16 lines of 16 dots: two glyphs side by side
// Codes are two hexadecimal digits; the quoted UTF-8 text holds, for each
// code, the character a terminal shows in its place. A code drawn twice in
// one font must be drawn and shown the same both times (two legends may
// share a half). Lines starting with ';' and blank lines are ignored.
struct OwnGlyph {
  std::array<std::uint8_t, 16> bits{};
  char32_t shown = 0;
  bool operator==(const OwnGlyph&) const = default;
};

struct OwnGlyphs {
  std::map<std::string, std::map<int, OwnGlyph>> fonts;
};

// The characters of a UTF-8 text; false when it is not UTF-8.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

OwnGlyphs readOwnGlyphs(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw BuildError("cannot open " + path);
  OwnGlyphs out;
  std::string fontName;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    lines.push_back(line);
  }
  auto fail = [&](const std::string& what) { throw BuildError(path + ": " + what); };
  auto parseCode = [&](const std::string& word) {
    if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
        !std::isxdigit(static_cast<unsigned char>(word[1])))
      fail("bad code '" + word + "'");
    return std::stoi(word, nullptr, 16);
  };
  for (std::size_t i = 0; i < lines.size();) {
    std::istringstream head(lines[i]);
    std::string keyword;
    head >> keyword;
    if (keyword == "font") {
      std::string name;
      head >> name;
      if (name.empty()) fail("font without a name");
      fontName = name;
      ++i;
      continue;
    }
    std::vector<int> codes;
    if (keyword == "glyph" || keyword == "pair") {
      std::string a, b;
      head >> a;
      codes.push_back(parseCode(a));
      if (keyword == "pair") {
        head >> b;
        codes.push_back(parseCode(b));
      }
    } else {
      fail("unknown line '" + lines[i] + "'");
    }
    if (fontName.empty()) fail("glyphs before the first 'font' line");
    std::string rest;
    std::getline(head, rest);
    std::size_t open = rest.find('"'), close = rest.rfind('"');
    std::vector<char32_t> shown;
    if (open == std::string::npos || close == open || rest.find_first_not_of(' ') != open ||
        close + 1 != rest.size() || !decodeUtf8(rest.substr(open + 1, close - open - 1), shown) ||
        shown.size() != codes.size())
      fail("'" + lines[i] + "' does not end in the quoted characters a terminal shows, one a code");
    std::size_t width = codes.size() * 8;
    if (i + 16 >= lines.size()) fail("picture of '" + lines[i] + "' has fewer than 16 lines");
    std::vector<OwnGlyph> glyphs(codes.size());
    for (std::size_t g = 0; g < codes.size(); ++g) glyphs[g].shown = shown[g];
    for (int y = 0; y < 16; ++y) {
      const std::string& row = lines[i + 1 + y];
      if (row.size() != width || row.find_first_not_of(".#") != std::string::npos)
        fail("picture line '" + row + "' of '" + lines[i] + "' is not " + std::to_string(width) +
             " dots of '.' and '#'");
      for (std::size_t g = 0; g < codes.size(); ++g) {
        std::uint8_t bits = 0;
        for (int x = 0; x < 8; ++x)
          if (row[g * 8 + x] == '#') bits |= static_cast<std::uint8_t>(0x80 >> x);
        glyphs[g].bits[y] = bits;
      }
    }
    auto& font = out.fonts[fontName];
    for (std::size_t g = 0; g < codes.size(); ++g) {
      auto [it, added] = font.emplace(codes[g], glyphs[g]);
      if (!added && it->second != glyphs[g]) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", codes[g]);
        fail(std::string("code ") + hex + " drawn or shown twice in different ways");
      }
    }
    i += 17;
  }
  return out;
}

Font16 withOwnGlyphs(const Font16& base, const OwnGlyphs& own, const std::string& name) {
  Font16 font = base;
  auto it = own.fonts.find(name);
  if (it == own.fonts.end()) return font;
  for (const auto& [code, glyph] : it->second)
    for (int y = 0; y < 16; ++y) font[code * 16 + y] = glyph.bits[y];
  return font;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw BuildError("cannot write " + path);
}

template <std::size_t N>
std::string asBytes(const std::array<std::uint8_t, N>& a) {
  return std::string(a.begin(), a.end());
}

template <std::size_t N>
std::string arrayBody(const std::array<std::uint8_t, N>& a, int bytesPerGlyph) {
  std::string s;
  char buf[8];
  for (std::size_t i = 0; i < N; ++i) {
    if (i % bytesPerGlyph == 0) s += "\n     ";
    std::snprintf(buf, sizeof buf, " 0x%02X,", a[i]);
    s += buf;
  }
  return s;
}

// Every glyph of our own as an initialiser: code, shown character, lines.
std::string ownGlyphsBody(const OwnGlyphs& own, std::size_t& count) {
  std::string s;
  char buf[40];
  count = 0;
  for (const auto& [name, glyphs] : own.fonts)
    for (const auto& [code, glyph] : glyphs) {
      std::snprintf(buf, sizeof buf, "\n      {0x%02X, 0x%04X, {{", code,
                    static_cast<unsigned>(glyph.shown));
      s += buf;
      for (int y = 0; y < 16; ++y) {
        std::snprintf(buf, sizeof buf, "%s0x%02X", y ? ", " : "", glyph.bits[y]);
        s += buf;
      }
      s += "}}},  // " + name;
      ++count;
    }
  return s;
}

std::string builtinSource(const Font16& font16, const Font8& font8, const OwnGlyphs& own) {
  std::size_t count = 0;
  std::string glyphs = ownGlyphsBody(own, count);
  return "// Generated by data/make_fonts.cpp from the host's console fonts; do not edit.\n"
         "#include \"platform/builtin_font.h\"\n\n"
         "namespace platform {\n\n"
         "const std::array<std::uint8_t, 4096>& builtinFont8x16() {\n"
         "  static const std::array<std::uint8_t, 4096> font{{" +
         arrayBody(font16, 16) +
         "\n  }};\n  return font;\n}\n\n"
         "const std::array<std::uint8_t, 2048>& builtinFont8x8() {\n"
         "  static const std::array<std::uint8_t, 2048> font{{" +
         arrayBody(font8, 8) +
         "\n  }};\n  return font;\n}\n\n"
         "std::span<const OwnGlyph> ownGlyphs() {\n"
         "  static const std::array<OwnGlyph, " +
         std::to_string(count) + "> glyphs{{" + glyphs +
         "\n  }};\n  return glyphs;\n}\n\n}  // namespace platform\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_fonts CONSOLE_FONT_DIR OWN_GLYPHS OUT_DIR\n");
    return 2;
  }
  try {
    std::string dir = argv[1], out = argv[3];
    // Our own pictures first: they are the input people edit.
    OwnGlyphs own = readOwnGlyphs(argv[2]);
    for (const auto& [name, glyphs] : own.fonts)
      if (name != "vrl-fnt1.bin" && name != "vrl-fnt3.bin")
        throw BuildError(std::string(argv[2]) + ": no font named " + name);
    Font16 cp437{};
    auto vga = readPsf1(dir + "/default8x16.psf.gz", 16);
    std::copy(vga.begin(), vga.end(), cp437.begin());
    Font8 font8 = compose8x8(dir);
    writeFile(out + "/vrl-fnt1.bin", asBytes(withOwnGlyphs(cp437, own, "vrl-fnt1.bin")));
    writeFile(out + "/vrl-fnt2.bin", asBytes(cp437));
    writeFile(out + "/vrl-fnt3.bin", asBytes(withOwnGlyphs(cp437, own, "vrl-fnt3.bin")));
    writeFile(out + "/builtin_font.cpp", builtinSource(cp437, font8, own));
  } catch (const BuildError& e) {
    std::fprintf(stderr, "make_fonts: %s\n", e.what());
    return 1;
  }
  return 0;
}
