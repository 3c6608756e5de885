#include "tools/cell_art_look.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace render_tool {

namespace {

platform::GifColour rgbOf(std::uint32_t c) {
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c)};
}

int distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// How many pixels of each exact colour the picture shows: a cell's
// foreground in its glyph's dots, its background in the rest.
std::unordered_map<std::uint32_t, std::uint64_t> shownColours(const vorlan::CellArt& art,
                                                              const vorlan::CellArtGlyphs& glyphs) {
  const int glyphCount = art.font512 ? 512 : 256;
  std::vector<int> dots(static_cast<std::size_t>(glyphCount)), lowDots(dots.size());
  for (std::size_t g = 0; g < dots.size(); ++g)
    for (int l = 0; l < glyphs.height; ++l) {
      const std::uint8_t bits =
          glyphs.font[g * static_cast<std::size_t>(glyphs.height) + static_cast<std::size_t>(l)];
      dots[g] += std::popcount(bits);
      lowDots[g] += bits & 1;
    }
  const int cellDots = glyphs.height * vorlan::kCellArtDots;
  std::unordered_map<std::uint32_t, std::uint64_t> shown;
  for (std::size_t cell = 0; cell * 2 < art.cells.size(); ++cell) {
    const std::uint8_t ch = art.cells[cell * 2], attr = art.cells[cell * 2 + 1];
    const std::size_t g = ch + (art.font512 && (attr & 8) ? 256u : 0u);
    const int fg = dots[g] + (platform::repeatsNinthDot(ch) ? lowDots[g] : 0);
    if (fg > 0) shown[art.rgb[cell * 2]] += static_cast<std::uint64_t>(fg);
    if (fg < cellDots) shown[art.rgb[cell * 2 + 1]] += static_cast<std::uint64_t>(cellDots - fg);
  }
  return shown;
}

// The table of a piece's exact colours, and each cell's two entries in it.
std::shared_ptr<const std::vector<std::uint8_t>> exactInks(const vorlan::CellArt& art,
                                                           const vorlan::CellArtGlyphs& glyphs,
                                                           std::vector<platform::GifColour>& table,
                                                           std::string& note) {
  const auto shown = shownColours(art, glyphs);
  // The colours that cover the most pixels first; alike, by value.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> order(shown.begin(), shown.end());
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  const std::size_t kept = std::min<std::size_t>(order.size(), platform::kMaxGifColours);
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  for (std::size_t i = 0; i < kept; ++i) {
    index[order[i].first] = static_cast<std::uint8_t>(i);
    table.push_back(rgbOf(order[i].first));
  }
  if (table.empty()) table.push_back(rgbOf(0));
  if (kept < order.size())
    note = std::to_string(order.size()) + " colours, more than the " +
           std::to_string(platform::kMaxGifColours) +
           " of a GIF: the others are drawn in the nearest of the ones that cover the most "
           "of the picture";
  // A colour no pixel shows may take any entry.
  auto entry = [&](std::uint32_t colour) {
    auto [at, fresh] = index.try_emplace(colour, 0);
    if (fresh && shown.count(colour)) {
      int best = distance(colour, order[0].first);
      for (std::size_t i = 1; i < kept && best > 0; ++i)
        if (const int d = distance(colour, order[i].first); d < best)
          best = d, at->second = static_cast<std::uint8_t>(i);
    }
    return at->second;
  };
  auto inks = std::make_shared<std::vector<std::uint8_t>>(art.rgb.size());
  for (std::size_t i = 0; i < art.rgb.size(); ++i) (*inks)[i] = entry(art.rgb[i]);
  return inks;
}

}  // namespace

platform::ScreenLook cellArtLook(const vorlan::CellArt& art, const vorlan::ScreenFont& viewingFont,
                                 std::string& note) {
  const vorlan::CellArtGlyphs glyphs = vorlan::cellArtGlyphs(art, viewingFont);
  // The look outlives the piece: it keeps its own copy of the glyphs.
  auto font = std::make_shared<const std::vector<std::uint8_t>>(
      glyphs.font, glyphs.font + (art.font512 ? 512 : 256) * glyphs.height);
  const int height = glyphs.height;
  const bool font512 = art.font512, ice = art.ice;
  platform::ScreenLook look;
  look.cellWidth = vorlan::kCellArtDots;
  look.cellHeight = height;
  if (art.rgb.empty()) {
    for (const auto& colour : vorlan::cellArtPalette(art)) look.colours.push_back(colour);
    look.paintRow = [font, height, font512, ice](const platform::Frame& screen, int row,
                                                 bool blinkOn, std::uint8_t* out) {
      const auto width = static_cast<std::size_t>(screen.cols);
      vorlan::paintCellRow(
          &screen.cells[static_cast<std::size_t>(row) * width * 2], width,
          vorlan::CellArtGlyphs{font->data(), height}, font512,
          [&](std::size_t, std::uint8_t attr) {
            return vorlan::attributeInks(attr, font512, ice, blinkOn);
          },
          out);
    };
    return look;
  }
  // Exact colours do not blink: they are drawn as they are stored.
  auto inks = exactInks(art, glyphs, look.colours, note);
  look.paintRow = [font, height, font512, inks](const platform::Frame& screen, int row, bool,
                                                std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(screen.cols);
    const std::uint8_t* cellInks = &(*inks)[static_cast<std::size_t>(row) * width * 2];
    vorlan::paintCellRow(
        &screen.cells[static_cast<std::size_t>(row) * width * 2], width,
        vorlan::CellArtGlyphs{font->data(), height}, font512,
        [&](std::size_t col, std::uint8_t) {
          return vorlan::CellInks{cellInks[col * 2], cellInks[col * 2 + 1]};
        },
        out);
  };
  return look;
}

}  // namespace render_tool
