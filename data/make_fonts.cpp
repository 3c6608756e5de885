// Builds the viewer's screen fonts and the font sets built into the programs.
//
//   make_fonts OWN_GLYPHS CODE_PAGES PC_FONT_DIR AMIGA_FONT CONSOLE_FONT_DIR OUT_DIR
//
// The letters are the IBM ROM fonts as Debian's fonts-pc carries them
// (PC_FONT_DIR: Px_IBM_VGA8.ttf 8x16, Px_IBM_EGA8.ttf 8x14, Px_IBM_CGA.ttf
// 8x8, the BIOS font of the 50-row mode), outline fonts of whole pixels that
// are drawn at their own size; the Amiga's from fonts-amiga (AMIGA_FONT).
// Letters of a code page that the IBM fonts lack come from the console
// fonts LatArCyrHeb-16, -14 and -08 (CONSOLE_FONT_DIR, console-data).
// CODE_PAGES lists the characters of each code page; OWN_GLYPHS holds the
// glyph pictures of our own. Writes into OUT_DIR:
//   vrl-fnt1.bin      browser font: CP437 with the function-key icons
//   vrl-fnt2.bin      viewing font: plain CP437
//   vrl-fnt3.bin      help font: CP437 with four arrows
//   builtin_font.cpp  the viewing font and the 8x8 font compiled in, and our
//                     own glyphs with the characters a terminal shows for them
//   font_sets.cpp     every code page and the Amiga letters at 16, 14 and 8
//                     lines, with the characters they show
// Each .bin is 256 glyphs x 16 bytes, one byte a scan line, bit 7 leftmost.
// Any fault in the inputs stops the build with a message naming it.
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

#include "data/font_set_build.h"
#include "data/glyph_sources.h"

namespace {

using Font16 = std::array<std::uint8_t, 4096>;
using Font8 = std::array<std::uint8_t, 2048>;

using fontbuild::BuildError;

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
  return "// Generated by data/make_fonts.cpp from Debian's font packages; do not edit.\n"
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

// The IBM sets: each code page in the ROM fonts' design at 16, 14 and 8
// lines, with the console fonts standing in for letters they lack.
std::vector<fontbuild::BuiltSet> ibmSets(const std::vector<fontbuild::CodePage>& pages,
                                         const std::string& pcDir, const std::string& consoleDir) {
  using fontbuild::GlyphSource;
  auto vga = fontbuild::outlineFont(pcDir + "/Px_IBM_VGA8.ttf", 100, 100, true);
  auto ega = fontbuild::outlineFont(pcDir + "/Px_IBM_EGA8.ttf", 100, 100, true);
  auto bios = fontbuild::outlineFont(pcDir + "/Px_IBM_CGA.ttf", 100, 100, true);
  auto other16 = fontbuild::consoleFont(consoleDir + "/LatArCyrHeb-16.psf.gz");
  auto other14 = fontbuild::consoleFont(consoleDir + "/LatArCyrHeb-14.psf.gz");
  auto other8 = fontbuild::consoleFont(consoleDir + "/LatArCyrHeb-08.psf.gz");
  const std::vector<std::pair<const GlyphSource*, const GlyphSource*>> heights = {
      {vga.get(), other16.get()}, {ega.get(), other14.get()}, {bios.get(), other8.get()}};
  for (const auto& [own, standIn] : heights)
    if (own->height() != standIn->height())
      throw BuildError("the ROM font and the console font of " + std::to_string(own->height()) +
                       " lines differ in height");
  std::vector<fontbuild::BuiltSet> sets;
  for (const fontbuild::CodePage& page : pages) {
    fontbuild::BuiltSet b;
    b.page = &page;
    b.lines16 = fontbuild::drawSet(page, {vga.get(), other16.get()});
    b.lines14 = fontbuild::drawSet(page, {ega.get(), other14.get()});
    b.lines8 = fontbuild::drawSet(page, {bios.get(), other8.get()});
    sets.push_back(std::move(b));
  }
  return sets;
}

// The Amiga's letters are 8x8; its art is shown with every line twice.
fontbuild::BuiltSet amigaSet(const fontbuild::CodePage& page, const std::string& path) {
  // The Amiga's pixels are twice as high as wide: 64 units wide and 128
  // high, 8 to the cell each way. Each pixel is drawn as a dot with round
  // corners, a little off the grid, so the glyphs are sampled at the pixels'
  // centres.
  auto amiga = fontbuild::outlineFont(path, 64, 128, false);
  fontbuild::BuiltSet b;
  b.page = &page;
  b.lines8 = fontbuild::drawSet(page, {amiga.get()});
  b.lines16 = fontbuild::doubledLines(b.lines8);
  b.lines14 = fontbuild::topLines(b.lines16, 14);
  return b;
}

template <std::size_t N>
std::array<std::uint8_t, N> asArray(const std::vector<std::uint8_t>& glyphs) {
  if (glyphs.size() != N) throw BuildError("a font of the wrong size");
  std::array<std::uint8_t, N> a{};
  std::copy(glyphs.begin(), glyphs.end(), a.begin());
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: make_fonts OWN_GLYPHS CODE_PAGES PC_FONT_DIR AMIGA_FONT "
                 "CONSOLE_FONT_DIR OUT_DIR\n");
    return 2;
  }
  try {
    const std::string ownPath = argv[1], codePages = argv[2], pcDir = argv[3], amiga = argv[4],
                      consoleDir = argv[5], out = argv[6];
    // Our own pictures first: they are the input people edit.
    OwnGlyphs own = readOwnGlyphs(ownPath);
    for (const auto& [name, glyphs] : own.fonts)
      if (name != "vrl-fnt1.bin" && name != "vrl-fnt3.bin")
        throw BuildError(ownPath + ": no font named " + name);
    std::vector<fontbuild::CodePage> pages = fontbuild::readCodePages(codePages);
    if (pages.empty() || pages.front().name != "437")
      throw BuildError(codePages + ": the first page must be 437");
    std::vector<fontbuild::BuiltSet> sets = ibmSets(pages, pcDir, consoleDir);
    fontbuild::CodePage amigaPage = fontbuild::amigaPage();
    sets.push_back(amigaSet(amigaPage, amiga));
    if (sets.front().lines16.standIns || sets.front().lines16.missing)
      throw BuildError("the VGA font lacks letters of code page 437");
    Font16 cp437 = asArray<4096>(sets.front().lines16.glyphs);
    Font8 font8 = asArray<2048>(sets.front().lines8.glyphs);
    writeFile(out + "/vrl-fnt1.bin", asBytes(withOwnGlyphs(cp437, own, "vrl-fnt1.bin")));
    writeFile(out + "/vrl-fnt2.bin", asBytes(cp437));
    writeFile(out + "/vrl-fnt3.bin", asBytes(withOwnGlyphs(cp437, own, "vrl-fnt3.bin")));
    writeFile(out + "/builtin_font.cpp", builtinSource(cp437, font8, own));
    writeFile(out + "/font_sets.cpp", fontbuild::fontSetsSource(sets));
  } catch (const BuildError& e) {
    std::fprintf(stderr, "make_fonts: %s\n", e.what());
    return 1;
  }
  return 0;
}
