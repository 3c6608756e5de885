#include "platform/display/terminal/glyph_matcher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/builtin_font.h"
#include "platform/cp437.h"
#include "platform/font_sets.h"

namespace platform {
namespace {

constexpr int kMaxHeight = 16;
// How much a different amount of ink counts against a shape that fits.
// Glyphs that differ from the standard one in no more dots than this keep
// their character.
constexpr int kSameCharacterDots = 3;
constexpr double kInkWeight = 0.2;

// A glyph's picture for comparing: the dots spread over their neighbours
// (twice a 1-2-1 blur), so that a line one dot away or a dither of the same
// density still look alike.
struct Picture {
  std::array<double, 8 * kMaxHeight> v{};
  double mass = 0;  // lit dots
};

Picture picture(const std::uint8_t* bits, int height) {
  std::array<double, 8 * kMaxHeight> a{}, b{};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x) a[y * 8 + x] = (bits[y] >> (7 - x)) & 1;
  Picture p;
  for (double d : a) p.mass += d;
  auto at = [&](const std::array<double, 8 * kMaxHeight>& m, int x, int y) {
    return (x < 0 || x >= 8 || y < 0 || y >= height) ? 0.0 : m[y * 8 + x];
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 8; ++x)
        b[y * 8 + x] = at(a, x - 1, y) + 2 * at(a, x, y) + at(a, x + 1, y);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 8; ++x)
        a[y * 8 + x] = at(b, x, y - 1) + 2 * at(b, x, y) + at(b, x, y + 1);
  }
  p.v = a;
  return p;
}

// How alike two pictures are, 1 at best: the correlation of their shapes
// (the best over moves of one dot), less a little for a different amount of ink.
double likeness(const Picture& a, const Picture& b, int height) {
  int n = 8 * height;
  double best = -2;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      double sa = 0, sb = 0;
      std::array<double, 8 * kMaxHeight> moved{};
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 8; ++x) {
          int xx = x - dx, yy = y - dy;
          moved[y * 8 + x] = (xx < 0 || xx >= 8 || yy < 0 || yy >= height) ? 0.0 : a.v[yy * 8 + xx];
          sa += moved[y * 8 + x];
          sb += b.v[y * 8 + x];
        }
      double ma = sa / n, mb = sb / n, cov = 0, va = 0, vb = 0;
      for (int i = 0; i < n; ++i) {
        double da = moved[i] - ma, db = b.v[i] - mb;
        cov += da * db;
        va += da * da;
        vb += db * db;
      }
      double r = (va < 1e-9 || vb < 1e-9) ? ((va < 1e-9 && vb < 1e-9) ? 1.0 : 0.0)
                                          : cov / std::sqrt(va * vb);
      best = std::max(best, r);
    }
  return best - kInkWeight * std::abs(a.mass - b.mass) / n;
}

bool blank(const std::uint8_t* bits, int height) {
  return std::all_of(bits, bits + height, [](std::uint8_t v) { return v == 0; });
}

// The glyph's lit part stretched over the whole cell: a bold arrow and a
// thin small one then show the same shape.
std::array<std::uint8_t, kMaxHeight> stretched(const std::uint8_t* bits, int height) {
  std::array<std::uint8_t, kMaxHeight> out{};
  int x0 = 8, x1 = -1, y0 = height, y1 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x)
      if ((bits[y] >> (7 - x)) & 1) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return out;
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x) {
      int sx = x0 + x * w / 8, sy = y0 + y * h / height;
      if ((bits[sy] >> (7 - sx)) & 1) out[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  return out;
}

// Both views of a glyph: where its ink lies in the cell, and its shape.
struct Views {
  Picture placed;
  Picture shape;
};

Views views(const std::uint8_t* bits, int height) {
  auto s = stretched(bits, height);
  return {picture(bits, height), picture(s.data(), height)};
}

double likeness(const Views& a, const Views& b, int height) {
  return likeness(a.placed, b.placed, height) + likeness(a.shape, b.shape, height);
}

struct Candidate {
  char32_t symbol = 0;
  std::array<std::uint8_t, kMaxHeight> bits{};
  Views views{};
};

// Block elements with no CP437 code, drawn here: quadrants, eighth blocks.
void addDrawnBlocks(std::vector<Candidate>& out, int height) {
  auto make = [&](char32_t symbol, auto lit) {
    Candidate c{symbol};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 8; ++x)
        if (lit(x, y)) c.bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
    c.views = views(c.bits.data(), height);
    out.push_back(c);
  };
  int h2 = height / 2;
  // Quadrants U+2596..U+259F: which of top-left, top-right, bottom-left, bottom-right are lit.
  static const struct {
    char32_t symbol;
    int mask;  // 1 TL, 2 TR, 4 BL, 8 BR
  } quadrants[] = {{0x2596, 4}, {0x2597, 8},  {0x2598, 1}, {0x2599, 13}, {0x259A, 9},
                   {0x259B, 7}, {0x259C, 11}, {0x259D, 2}, {0x259E, 6},  {0x259F, 14}};
  for (const auto& q : quadrants)
    make(q.symbol, [&](int x, int y) {
      int bit = (y < h2 ? 1 : 4) << (x < 4 ? 0 : 1);
      return (q.mask & bit) != 0;
    });
  for (int k = 1; k <= 7; ++k) {
    if (k == 4) continue;  // the half blocks have CP437 codes
    make(static_cast<char32_t>(0x2580 + k),
         [&](int, int y) { return y >= height - height * k / 8; });
    make(static_cast<char32_t>(0x2590 - k), [&](int x, int) { return x < k; });
  }
  make(0x2594, [&](int, int y) { return y < height / 8; });  // upper eighth
  // Heavy arrows, drawn as a filled head on a thick shaft, shown as the
  // usual arrow characters: fonts often draw their arrows this way.
  int mid = height * 6 / 16;  // the row a left or right arrow runs along
  int head = height / 4;      // rows of an up or down arrow's head
  int length = height * 10 / 16;
  int top = (height - length) / 2;
  make(U'\u2190',
       [&](int x, int y) { return x <= 4 ? std::abs(y - mid) <= x : std::abs(y - mid) <= 1; });
  make(U'\u2192',
       [&](int x, int y) { return x >= 3 ? std::abs(y - mid) <= 7 - x : std::abs(y - mid) <= 1; });
  make(U'\u2191', [&](int x, int y) {
    int r = y - top;
    if (r < 0 || r >= length) return false;
    if (r < head) return x >= 3 - r && x <= 4 + r;
    return x >= 2 && x <= 5;
  });
  make(U'\u2193', [&](int x, int y) {
    int r = top + length - 1 - y;
    if (r < 0 || r >= length) return false;
    if (r < head) return x >= 3 - r && x <= 4 + r;
    return x >= 2 && x <= 5;
  });
  make(0x2595, [&](int x, int) { return x == 7; });  // right eighth
}

// The standard glyphs offered: arrows, triangles, blocks and shades, box
// lines, letters and digits, a few marks. Faces, card suits and the like
// stand for nothing a redrawn glyph could mean.
bool isCandidateCode(int code) {
  static constexpr std::string_view kMarks = "+-=*/\\|<>()[]_.:!?#";
  return (code >= 0x10 && code <= 0x1F && code != 0x13 && code != 0x14 && code != 0x15) ||
         (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') ||
         kMarks.find(static_cast<char>(code)) != std::string_view::npos ||
         (code >= 0xB0 && code <= 0xDF) || code == 0xFE || code == 0x07 || code == 0x09;
}

// The character a code of the standard font shows: from `characters`, the
// characters of its font set, or else code page 437.
char32_t standardChar(const GlyphTable* characters, int code) {
  if (!characters) return cp437ToUnicode(static_cast<std::uint8_t>(code));
  char32_t c = (*characters)[static_cast<std::size_t>(code)];
  return c ? c : U' ';
}

std::vector<Candidate> candidates(std::span<const std::uint8_t> standard, int height,
                                  const GlyphTable* characters) {
  std::vector<Candidate> out;
  for (int code = 0; code < 256; ++code) {
    if (!isCandidateCode(code)) continue;
    const std::uint8_t* bits = &standard[static_cast<std::size_t>(code) * height];
    // A standard font without this glyph (still blank) offers nothing.
    if (code != 0x20 && blank(bits, height)) continue;
    Candidate c{standardChar(characters, code)};
    std::copy(bits, bits + height, c.bits.begin());
    c.views = views(bits, height);
    out.push_back(c);
  }
  addDrawnBlocks(out, height);
  return out;
}

char32_t closestAmong(const std::vector<Candidate>& cands, GlyphBits glyph, int height,
                      std::span<const std::uint8_t> standard, int preferred,
                      const GlyphTable* characters) {
  if (blank(glyph.data(), height)) return U' ';
  Views target = views(glyph.data(), height);
  char32_t best = U' ';
  double bestLikeness = -1e9;
  if (preferred >= 0) {
    const std::uint8_t* own = &standard[static_cast<std::size_t>(preferred) * height];
    if (!blank(own, height)) {
      best = standardChar(characters, preferred);
      bestLikeness = likeness(target, views(own, height), height);
    }
  }
  for (const auto& c : cands) {
    double l = likeness(target, c.views, height);
    if (l > bestLikeness) {
      bestLikeness = l;
      best = c.symbol;
    }
  }
  return best;
}

// A font of `height`-line glyphs drawn 16 lines high, each line taken
// from the one under its middle, as a glyph seen at the standard fonts'
// height.
std::array<std::uint8_t, 4096> stretchedTo16(std::span<const std::uint8_t> font, int height) {
  std::array<std::uint8_t, 4096> out{};
  for (std::size_t g = 0; g < 256; ++g)
    for (int y = 0; y < 16; ++y)
      out[g * 16 + static_cast<std::size_t>(y)] =
          font[g * static_cast<std::size_t>(height) +
               static_cast<std::size_t>((2 * y + 1) * height / 32)];
  return out;
}

}  // namespace

char32_t closestSymbol(GlyphBits glyph, int height, std::span<const std::uint8_t> standard,
                       int preferred) {
  return closestAmong(candidates(standard, height, nullptr), glyph, height, standard, preferred,
                      nullptr);
}

GlyphTable matchFont(std::span<const std::uint8_t> font, int height,
                     std::span<const std::uint8_t> standard, std::span<const OwnGlyph> own,
                     const GlyphTable* characters) {
  GlyphTable table{};
  std::vector<Candidate> cands;
  for (int code = 0; code < 256; ++code) {
    table[code] = standardChar(characters, code);
    auto at = static_cast<std::size_t>(code) * height;
    const std::uint8_t* mine = &font[at];
    const std::uint8_t* ref = &standard[at];
    if (std::equal(mine, mine + height, ref)) continue;
    auto drawnByUs = std::find_if(own.begin(), own.end(), [&](const OwnGlyph& g) {
      return g.code == code && height == 16 && std::equal(mine, mine + 16, g.bits.begin());
    });
    if (drawnByUs != own.end()) {
      table[code] = drawnByUs->shown;
      continue;
    }
    // Without a standard glyph to compare with there is nothing to say.
    if (blank(ref, height) && code != 0x00 && code != 0x20 && code != 0xFF) continue;
    // A few dots moved is the same character from another hand.
    int moved = 0;
    for (int y = 0; y < height; ++y)
      moved += std::popcount(static_cast<unsigned>(mine[y] ^ ref[y]));
    if (moved <= kSameCharacterDots) continue;
    if (cands.empty()) cands = candidates(standard, height, characters);
    table[code] = closestAmong(cands, GlyphBits(mine, height), height, standard, code, characters);
  }
  return table;
}

const GlyphTable& GlyphMatcher::table(std::span<const std::uint8_t> glyphs, int height,
                                      int fontSet) {
  height = std::clamp(height, 1, 32);
  const std::span<const std::uint8_t> font =
      glyphs.first(std::min(glyphs.size(), static_cast<std::size_t>(256 * height)));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].height == height && entries_[i].fontSet == fontSet &&
        std::ranges::equal(entries_[i].font, font)) {
      if (i != 0)
        std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                    entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return entries_.front().table;
    }
  }
  Entry e;
  e.font.assign(font.begin(), font.end());
  e.font.resize(static_cast<std::size_t>(256 * height));
  e.height = height;
  e.fontSet = fontSet;
  auto sets = fontSets();
  const bool ownSet = fontSet > 0 && static_cast<std::size_t>(fontSet) < sets.size();
  if (height != 8 && height != 14 && height != 16) {
    e.table = matchFont(stretchedTo16(e.font, height), 16, builtinFont8x16(), ownGlyphs());
  } else if (ownSet || height == 14) {
    // A code page of its own, or the EGA's letters: the set's letters are
    // the standard, its characters what they show.
    const FontSet& set = ownSet ? sets[static_cast<std::size_t>(fontSet)] : sets[0];
    const int lines = height == 8 || height == 14 ? height : 16;
    e.table = matchFont(std::span(e.font.data(), 256u * lines), lines,
                        std::span(fontSetGlyphs(set, lines), 256u * lines), {}, set.shows);
  } else if (height == 8) {
    e.table = matchFont(std::span(e.font.data(), 2048), 8, builtinFont8x8());
  } else {
    e.table = matchFont(e.font, 16, builtinFont8x16(), ownGlyphs());
  }
  if (entries_.size() == kRemembered) entries_.pop_back();
  entries_.insert(entries_.begin(), e);
  return entries_.front().table;
}

}  // namespace platform
