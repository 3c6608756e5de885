#include "platform/display/terminal/glyph_matcher.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/builtin_font.h"
#include "platform/cp437.h"

namespace platform {
namespace {

constexpr int kMaxHeight = 16;

// A glyph spread over its neighbours (3x3 box), so a line moved by one dot or
// a dither of the same density still looks alike.
struct Blurred {
  std::array<std::uint8_t, 8 * kMaxHeight> v{};
};

Blurred blur(const std::uint8_t* bits, int height) {
  Blurred b;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= height || xx < 0 || xx >= 8) continue;
          sum += (bits[yy] >> (7 - xx)) & 1;
        }
      b.v[static_cast<std::size_t>(y) * 8 + x] = static_cast<std::uint8_t>(sum);
    }
  return b;
}

int distance(const Blurred& a, const Blurred& b, int height) {
  int d = 0;
  for (int i = 0; i < 8 * height; ++i) d += std::abs(a.v[i] - b.v[i]);
  return d;
}

bool blank(const std::uint8_t* bits, int height) {
  return std::all_of(bits, bits + height, [](std::uint8_t v) { return v == 0; });
}

struct Candidate {
  char32_t symbol;
  std::array<std::uint8_t, kMaxHeight> bits{};
};

// Block elements with no CP437 code, drawn here: quadrants, eighth blocks.
void addDrawnBlocks(std::vector<Candidate>& out, int height) {
  auto make = [&](char32_t symbol, auto lit) {
    Candidate c{symbol};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 8; ++x)
        if (lit(x, y)) c.bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
    out.push_back(c);
  };
  int h2 = height / 2;
  // Quadrants U+2596..U+259F: which of top-left, top-right, bottom-left, bottom-right are lit.
  static const struct {
    char32_t symbol;
    int mask;  // 1 TL, 2 TR, 4 BL, 8 BR
  } quadrants[] = {{0x2596, 4},  {0x2597, 8},  {0x2598, 1},  {0x2599, 13}, {0x259A, 9},
                   {0x259B, 7},  {0x259C, 11}, {0x259D, 2},  {0x259E, 6},  {0x259F, 14}};
  for (const auto& q : quadrants)
    make(q.symbol, [&](int x, int y) {
      int bit = (y < h2 ? 1 : 4) << (x < 4 ? 0 : 1);
      return (q.mask & bit) != 0;
    });
  for (int k = 1; k <= 7; ++k) {
    if (k == 4) continue;  // the half blocks have CP437 codes
    make(static_cast<char32_t>(0x2580 + k), [&](int, int y) { return y >= height - height * k / 8; });
    make(static_cast<char32_t>(0x2590 - k), [&](int x, int) { return x < k; });
  }
  make(0x2594, [&](int, int y) { return y < height / 8; });  // upper eighth
  make(0x2595, [&](int x, int) { return x == 7; });          // right eighth
}

bool isCandidateCode(int code) {
  return (code >= 0x01 && code <= 0x7F) || (code >= 0xB0 && code <= 0xDF) || code == 0xFE;
}

std::vector<Candidate> candidates(std::span<const std::uint8_t> standard, int height) {
  std::vector<Candidate> out;
  for (int code = 0; code < 256; ++code) {
    if (!isCandidateCode(code)) continue;
    const std::uint8_t* bits = &standard[static_cast<std::size_t>(code) * height];
    // A standard font without this glyph (still blank) offers nothing.
    if (code != 0x20 && blank(bits, height)) continue;
    Candidate c{cp437ToUnicode(static_cast<std::uint8_t>(code))};
    std::copy(bits, bits + height, c.bits.begin());
    out.push_back(c);
  }
  addDrawnBlocks(out, height);
  return out;
}

char32_t closestAmong(const std::vector<Candidate>& cands, GlyphBits glyph, int height,
                      std::span<const std::uint8_t> standard, int preferred) {
  Blurred target = blur(glyph.data(), height);
  char32_t best = U' ';
  int bestDistance = -1;
  if (preferred >= 0) {
    const std::uint8_t* own = &standard[static_cast<std::size_t>(preferred) * height];
    if (!blank(own, height)) {
      best = cp437ToUnicode(static_cast<std::uint8_t>(preferred));
      bestDistance = distance(target, blur(own, height), height);
    }
  }
  for (const auto& c : cands) {
    int d = distance(target, blur(c.bits.data(), height), height);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = c.symbol;
    }
  }
  return best;
}

}  // namespace

char32_t closestSymbol(GlyphBits glyph, int height, std::span<const std::uint8_t> standard,
                       int preferred) {
  return closestAmong(candidates(standard, height), glyph, height, standard, preferred);
}

GlyphTable matchFont(std::span<const std::uint8_t> font, int height,
                     std::span<const std::uint8_t> standard) {
  GlyphTable table{};
  std::vector<Candidate> cands;
  for (int code = 0; code < 256; ++code) {
    table[code] = cp437ToUnicode(static_cast<std::uint8_t>(code));
    auto at = static_cast<std::size_t>(code) * height;
    const std::uint8_t* mine = &font[at];
    const std::uint8_t* ref = &standard[at];
    if (std::equal(mine, mine + height, ref)) continue;
    // Without a standard glyph to compare with there is nothing to say.
    if (blank(ref, height) && code != 0x00 && code != 0x20 && code != 0xFF) continue;
    if (cands.empty()) cands = candidates(standard, height);
    table[code] = closestAmong(cands, GlyphBits(mine, height), height, standard, code);
  }
  return table;
}

const GlyphTable& GlyphMatcher::table(const std::array<std::uint8_t, 4096>& font, int height) {
  if (height_ == 0 || height != height_ || font != font_) {
    font_ = font;
    height_ = height;
    if (height == 8) {
      const auto& standard = builtinFont8x8();
      table_ = matchFont(std::span(font.data(), 2048), 8, standard);
    } else {
      const auto& standard = builtinFont8x16();
      table_ = matchFont(font, 16, standard);
    }
  }
  return table_;
}

}  // namespace platform
