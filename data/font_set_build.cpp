#include "data/font_set_build.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fontbuild {
namespace {

char32_t parseChar(const std::string& word, const std::string& where) {
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(word, &used, 16);
  } catch (const std::exception&) {
    used = 0;
  }
  if (word.size() != 4 || used != word.size())
    throw BuildError(where + ": '" + word + "' is not four hexadecimal digits");
  return static_cast<char32_t>(value);
}

CodeChar parseEntry(const std::string& word, const std::string& where) {
  if (word == "-") return {};
  std::size_t slash = word.find('/');
  CodeChar c;
  c.shows = parseChar(word.substr(0, slash), where);
  if (slash != std::string::npos) c.plain = parseChar(word.substr(slash + 1), where);
  return c;
}

std::string hexByte(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X,", v);
  return buf;
}

std::string glyphArray(const std::string& name, const DrawnSet& set) {
  std::string s = "const std::uint8_t " + name + "[" + std::to_string(set.glyphs.size()) + "] = {";
  for (std::size_t i = 0; i < set.glyphs.size(); ++i) {
    if (i % static_cast<std::size_t>(set.height) == 0) s += "\n   ";
    s += " " + hexByte(set.glyphs[i]);
  }
  return s + "\n};\n";
}

}  // namespace

std::vector<CodePage> readCodePages(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw BuildError("cannot open " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    lines.push_back(line);
  }
  std::array<CodeChar, 128> low{};
  bool haveLow = false;
  std::vector<CodePage> pages;
  for (std::size_t i = 0; i < lines.size(); i += 9) {
    std::istringstream head(lines[i]);
    std::string keyword, name;
    head >> keyword >> name;
    const std::string where = path + ": " + lines[i];
    if (!(keyword == "low" && name.empty()) && !(keyword == "page" && !name.empty()))
      throw BuildError(path + ": '" + lines[i] + "' is neither 'low' nor 'page NAME'");
    if (i + 8 >= lines.size()) throw BuildError(where + ": fewer than 8 lines of codes");
    std::array<CodeChar, 128> half{};
    for (int row = 0; row < 8; ++row) {
      std::istringstream words(lines[i + 1 + row]);
      std::string word;
      int n = 0;
      for (; words >> word; ++n) {
        if (n == 16) throw BuildError(where + ": more than 16 codes in a line");
        half[row * 16 + n] = parseEntry(word, where);
      }
      if (n != 16) throw BuildError(where + ": fewer than 16 codes in a line");
    }
    if (keyword == "low") {
      low = half;
      haveLow = true;
      continue;
    }
    if (!haveLow) throw BuildError(path + ": a page before the 'low' block");
    CodePage page;
    page.name = name;
    std::copy(low.begin(), low.end(), page.codes.begin());
    std::copy(half.begin(), half.end(), page.codes.begin() + 128);
    pages.push_back(page);
  }
  return pages;
}

CodePage amigaPage() {
  CodePage page;
  page.name = "Amiga";
  for (int c = 0x20; c < 0x7F; ++c) page.codes[c].shows = static_cast<char32_t>(c);
  for (int c = 0xA0; c < 0x100; ++c) page.codes[c].shows = static_cast<char32_t>(c);
  return page;
}

DrawnSet drawSet(const CodePage& page, const std::vector<const GlyphSource*>& sources) {
  DrawnSet set;
  set.height = sources.front()->height();
  const auto h = static_cast<std::size_t>(set.height);
  set.glyphs.assign(256 * h, 0);
  for (int code = 0; code < 256; ++code) {
    const CodeChar& c = page.codes[code];
    if (!c.shows) continue;
    std::optional<Glyph> glyph;
    bool own = true;
    for (char32_t wanted : {c.shows, c.plain}) {
      for (const GlyphSource* source : sources) {
        if (wanted && !glyph) glyph = source->glyph(wanted);
        if (glyph) break;
        own = false;
      }
      if (glyph) break;
    }
    if (!glyph) {
      ++set.missing;
      continue;
    }
    if (!own) ++set.standIns;
    if (glyph->size() != h)
      throw BuildError("a stand-in font for " + page.name + " is not " + std::to_string(h) +
                       " lines high");
    std::copy(glyph->begin(), glyph->end(),
              set.glyphs.begin() + static_cast<std::ptrdiff_t>(code * h));
  }
  return set;
}

DrawnSet doubledLines(const DrawnSet& set) {
  DrawnSet out = set;
  out.height = set.height * 2;
  out.glyphs.clear();
  for (std::uint8_t line : set.glyphs) out.glyphs.insert(out.glyphs.end(), 2, line);
  return out;
}

DrawnSet topLines(const DrawnSet& set, int height) {
  DrawnSet out = set;
  out.height = height;
  out.glyphs.clear();
  for (std::size_t g = 0; g < 256; ++g) {
    auto first =
        set.glyphs.begin() + static_cast<std::ptrdiff_t>(g * static_cast<std::size_t>(set.height));
    out.glyphs.insert(out.glyphs.end(), first, first + height);
  }
  return out;
}

std::string fontSetsSource(const std::vector<BuiltSet>& sets) {
  std::string s =
      "// Generated by data/make_fonts.cpp from Debian's font packages; do not edit.\n"
      "#include \"platform/font_sets.h\"\n\n"
      "namespace platform {\nnamespace {\n\n";
  std::string table;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const BuiltSet& b = sets[i];
    std::string n = std::to_string(i);
    s += "const std::array<char32_t, 256> kShows" + n + " = {";
    for (int c = 0; c < 256; ++c) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%s0x%04X,", c % 12 ? " " : "\n   ",
                    static_cast<unsigned>(b.page->codes[c].shows));
      s += buf;
    }
    s += "\n};\n";
    s += glyphArray("kGlyphs16_" + n, b.lines16);
    s += glyphArray("kGlyphs14_" + n, b.lines14);
    s += glyphArray("kGlyphs8_" + n, b.lines8);
    table += "      {\"" + b.page->name + "\", &kShows" + n + ", kGlyphs16_" + n + ", kGlyphs14_" +
             n + ", kGlyphs8_" + n + ", " + std::to_string(b.lines16.standIns) + ", " +
             std::to_string(b.lines16.missing) + "},\n";
  }
  s += "\n}  // namespace\n\n"
       "std::span<const FontSet> fontSets() {\n"
       "  static const FontSet sets[] = {\n" +
       table +
       "  };\n"
       "  return sets;\n"
       "}\n\n"
       "}  // namespace platform\n";
  return s;
}

}  // namespace fontbuild
