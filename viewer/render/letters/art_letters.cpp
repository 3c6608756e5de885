#include "viewer/render/letters/art_letters.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vorlan {
namespace {

// The IBM fonts a record names: the card's name and the size of its letters.
struct IbmFont {
  std::string_view name;
  int height;
  int screenLines;
  int dots;
  bool ours;  // false: drawn with the VGA's 16-line letters, the nearest
};
constexpr std::array<IbmFont, 5> kIbmFonts = {{
    {"IBM VGA", 16, 400, 9, true},
    {"IBM VGA50", 8, 400, 9, true},
    {"IBM VGA25G", 16, 400, 9, false},  // 8x19 letters on a 640x480 screen
    {"IBM EGA", 14, 350, 8, true},
    {"IBM EGA43", 8, 350, 8, true},
}};

// The Amiga fonts a record names. Debian carries one design of the Amiga's
// letters, its Kickstart 2 Topaz; the others are drawn in it.
constexpr std::string_view kAmigaDrawn = "Amiga Topaz 2";
constexpr std::array<std::string_view, 8> kAmigaFonts = {
    "Amiga Topaz 1",    "Amiga Topaz 1+",    "Amiga Topaz 2",      "Amiga Topaz 2+",
    "Amiga P0T-NOoDLE", "Amiga MicroKnight", "Amiga MicroKnight+", "Amiga mO'sOul"};

constexpr std::uint8_t kSpacingBits = 0x06, kAspectBits = 0x18;

std::string folded(std::string_view text) {
  std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  std::string out(first == std::string_view::npos ? "" : text.substr(first, last - first + 1));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool sameName(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

ArtLetters ibmLetters(const IbmFont& font, const platform::FontSet& set) {
  ArtLetters l;
  l.set = &set;
  l.drawn = font.ours ? std::string(font.name) : "IBM VGA";
  if (set.name != "437") l.drawn += " " + std::string(set.name);
  l.nearest = !font.ours;
  l.height = font.ours ? font.height : 16;
  l.screenLines = font.screenLines;
  l.dots = font.dots;
  return l;
}

bool artWithLetters(const SauceRecord& r) {
  return r.dataType == kSauceCharacter || r.dataType == kSauceBinaryText;
}

}  // namespace

bool ArtLetters::standard() const { return set == &platform::cp437FontSet() && height == 16; }

ArtLetters lettersForFont(std::string_view name) {
  ArtLetters l = ibmLetters(kIbmFonts[0], platform::cp437FontSet());
  l.named = std::string(name);
  if (folded(name).empty()) return l;
  for (const IbmFont& font : kIbmFonts)
    for (const platform::FontSet& set : platform::fontSets()) {
      if (set.name == "Amiga") continue;
      // "IBM VGA" is code page 437; "IBM VGA 437" says so too.
      const std::string full = std::string(font.name) + " " + std::string(set.name);
      if (sameName(name, full) || (set.name == "437" && sameName(name, font.name))) {
        l = ibmLetters(font, set);
        l.named = std::string(name);
        return l;
      }
    }
  for (std::string_view amiga : kAmigaFonts)
    if (sameName(name, amiga)) {
      l.set = platform::findFontSet("Amiga");
      l.drawn = kAmigaDrawn;
      l.nearest = amiga != kAmigaDrawn;
      l.dots = 8;
      return l;
    }
  l.nearest = true;
  return l;
}

ArtLetters artLetters(const std::optional<SauceRecord>& sauce, int ownFontLines) {
  const bool withLetters = sauce && artWithLetters(*sauce);
  ArtLetters l = lettersForFont(withLetters && ownFontLines == 0 ? sauce->fontName : "");
  if (ownFontLines > 0) {
    l.ownFont = true;
    l.drawn.clear();
    l.set = nullptr;
    l.height = ownFontLines;
    // A font of the EGA's 14 lines was made for its 350-line screen.
    l.screenLines = ownFontLines == 14 ? 350 : 400;
    // The editors that save a font with the art drew it 8 dots a letter; a
    // VGA's ninth column would show as slivers down every edge.
    l.dots = 8;
  }
  if (!withLetters) return l;
  switch ((sauce->flags & kSpacingBits) >> 1) {
    case 1: l.dots = 8, l.dotsGiven = true; break;
    case 2: l.dots = 9, l.dotsGiven = true; break;
    default: break;
  }
  switch ((sauce->flags & kAspectBits) >> 3) {
    case 1: l.aspect = ArtAspect::Legacy; break;
    case 2: l.aspect = ArtAspect::Square; break;
    default: break;
  }
  return l;
}

std::vector<std::string> knownFontNames() {
  std::vector<std::string> names;
  for (const IbmFont& font : kIbmFonts) {
    names.emplace_back(font.name);
    for (const platform::FontSet& set : platform::fontSets())
      if (set.name != "437" && set.name != "Amiga")
        names.push_back(std::string(font.name) + " " + std::string(set.name));
  }
  for (std::string_view amiga : kAmigaFonts) names.emplace_back(amiga);
  return names;
}

bool knownFontName(std::string_view name) {
  if (folded(name).empty()) return false;
  if (!lettersForFont(name).nearest) return true;  // "IBM VGA 437" among them
  const std::vector<std::string> names = knownFontNames();
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& known) { return sameName(name, known); });
}

int stretchedLines(const ArtLetters& letters, int lines) {
  // The screen's width on the 4:3 glass: 80 letters of 8 or 9 dots, 3/4 of
  // that high, over the screen's own lines.
  const long wide = 80L * letters.dots * 3, high = 4L * letters.screenLines;
  return static_cast<int>((lines * wide + high / 2) / high);
}

std::vector<std::string> letterInfoLines(const ArtLetters& l, bool window) {
  std::string font =
      l.ownFont ? "its own font, " + std::to_string(l.height) + " lines a letter" : l.drawn;
  if (l.nearest) font += l.named.empty() ? " (nearest)" : " (nearest to " + l.named + ")";
  // Letters the font's own design lacks: drawn from another, or blank.
  if (l.set && l.set->standIns + l.set->missing > 0) {
    font += ", " + std::to_string(l.set->standIns) + " letters from another font";
    if (l.set->missing) font += ", " + std::to_string(l.set->missing) + " blank";
  }
  std::string dots = std::to_string(l.dots) + " dots a letter";
  if (!l.dotsGiven) dots += l.ownFont ? ", as its editor drew them" : ", as the font has them";
  std::string aspect;
  switch (l.aspect) {
    case ArtAspect::Legacy: aspect = "stretched to 4:3, as the record asks"; break;
    case ArtAspect::Square: aspect = "square pixels, as the record asks"; break;
    case ArtAspect::NotGiven:
      aspect = window ? "4:3, as every screen" : "as drawn, square pixels";
      break;
  }
  return {sauceInfoLine("Drawn in:", font), sauceInfoLine("Letters:", dots),
          sauceInfoLine("Aspect:", aspect)};
}

}  // namespace vorlan
