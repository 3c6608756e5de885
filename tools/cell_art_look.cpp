#include "tools/cell_art_look.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text_attribute.h"

namespace render_tool {

namespace {

platform::GifColour rgbOf(std::uint32_t c) {
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c)};
}

struct ShownColour {
  std::uint32_t colour = 0;
  std::uint64_t dots = 0;  // the pixels it covers
  std::uint8_t entry = 0;  // in the table
};

// The exact colours the picture shows, by value, with the pixels each
// covers: a cell's foreground in its glyph's dots, its background in the
// rest. Counted through one sorted list, two entries a cell at most, so that
// a piece of millions of colours takes no more than its cells do.
std::vector<ShownColour> shownColours(const vorlan::CellArt& art,
                                      const vorlan::CellArtGlyphs& glyphs) {
  const int glyphCount = art.font512 ? 512 : 256;
  std::vector<int> dots(static_cast<std::size_t>(glyphCount)), lowDots(dots.size());
  for (std::size_t g = 0; g < dots.size(); ++g)
    for (int l = 0; l < glyphs.height; ++l) {
      const std::uint8_t bits =
          glyphs.font[g * static_cast<std::size_t>(glyphs.height) + static_cast<std::size_t>(l)];
      dots[g] += std::popcount(bits);
      if (glyphs.dots == vorlan::kCellArtDots) lowDots[g] += bits & 1;
    }
  const int cellDots = glyphs.height * glyphs.dots;
  // Each colour in the high half, the dots it covers in a cell in the low.
  std::vector<std::uint64_t> uses;
  uses.reserve(art.rgb.size());
  for (std::size_t cell = 0; cell * 2 < art.cells.size(); ++cell) {
    const std::uint8_t ch = art.cells[cell * 2], attr = art.cells[cell * 2 + 1];
    const std::size_t g = platform::glyphIndex(ch, attr, art.font512);
    const int fg = dots[g] + (platform::repeatsNinthDot(ch) ? lowDots[g] : 0);
    if (fg > 0) uses.push_back(std::uint64_t{art.rgb[cell * 2]} << 32 | static_cast<unsigned>(fg));
    if (fg < cellDots)
      uses.push_back(std::uint64_t{art.rgb[cell * 2 + 1]} << 32 |
                     static_cast<unsigned>(cellDots - fg));
  }
  std::sort(uses.begin(), uses.end());
  std::vector<ShownColour> shown;
  for (std::uint64_t use : uses) {
    const auto colour = static_cast<std::uint32_t>(use >> 32);
    if (shown.empty() || shown.back().colour != colour) shown.push_back(ShownColour{colour});
    shown.back().dots += use & 0xFFFFFFFFu;
  }
  return shown;
}

// The table of a piece's exact colours, and each cell's two entries in it.
std::shared_ptr<const std::vector<std::uint8_t>> exactInks(const vorlan::CellArt& art,
                                                           const vorlan::CellArtGlyphs& glyphs,
                                                           std::vector<platform::GifColour>& table,
                                                           std::string& note) {
  std::vector<ShownColour> shown = shownColours(art, glyphs);
  // The colours that cover the most pixels first; alike, by value.
  std::vector<std::size_t> order(shown.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return shown[a].dots != shown[b].dots ? shown[a].dots > shown[b].dots : a < b;
  });
  const std::size_t kept = std::min<std::size_t>(order.size(), platform::kMaxGifColours);
  for (std::size_t i = 0; i < kept; ++i) {
    shown[order[i]].entry = static_cast<std::uint8_t>(i);
    table.push_back(rgbOf(shown[order[i]].colour));
  }
  if (table.empty()) table.push_back(rgbOf(0));
  if (kept < order.size())
    note = std::to_string(order.size()) + " colours, more than the " +
           std::to_string(platform::kMaxGifColours) +
           " of a GIF: the others are drawn in the nearest of the ones that cover the most "
           "of the picture";
  for (std::size_t i = kept; i < order.size(); ++i) {
    ShownColour& other = shown[order[i]];
    int best = vorlan::colourDistance(other.colour, shown[order[0]].colour);
    for (std::size_t k = 1; k < kept && best > 0; ++k)
      if (const int d = vorlan::colourDistance(other.colour, shown[order[k]].colour); d < best)
        best = d, other.entry = static_cast<std::uint8_t>(k);
  }
  // A colour no pixel shows may take any entry.
  auto inks = std::make_shared<std::vector<std::uint8_t>>(art.rgb.size());
  for (std::size_t i = 0; i < art.rgb.size(); ++i) {
    const auto at = std::lower_bound(
        shown.begin(), shown.end(), art.rgb[i],
        [](const ShownColour& s, std::uint32_t colour) { return s.colour < colour; });
    if (at != shown.end() && at->colour == art.rgb[i]) (*inks)[i] = at->entry;
  }
  return inks;
}

}  // namespace

platform::ScreenLook cellArtLook(const vorlan::CellArt& art, const vorlan::CellArtGlyphs& glyphs,
                                 std::string& note) {
  // The look outlives the piece: it keeps its own copy of the glyphs.
  auto font = std::make_shared<const std::vector<std::uint8_t>>(
      glyphs.font, glyphs.font + (art.font512 ? 512 : 256) * glyphs.height);
  const int height = glyphs.height, dots = glyphs.dots;
  const bool font512 = art.font512, ice = art.ice;
  platform::ScreenLook look;
  look.cellWidth = dots;
  look.cellHeight = height;
  if (art.rgb.empty()) {
    for (const auto& colour : vorlan::cellArtPalette(art)) look.colours.push_back(colour);
    look.paintRow = [font, height, dots, font512, ice](const platform::Frame& screen, int row,
                                                       bool blinkOn, std::uint8_t* out) {
      const auto width = static_cast<std::size_t>(screen.cols);
      vorlan::paintCellRow(
          &screen.cells[static_cast<std::size_t>(row) * width * 2], width,
          vorlan::CellArtGlyphs{font->data(), height, dots}, font512,
          [&](std::size_t, std::uint8_t attr) {
            return vorlan::attributeInks(attr, font512, ice, blinkOn);
          },
          out);
    };
    return look;
  }
  // Exact colours do not blink: they are drawn as they are stored.
  auto inks = exactInks(art, glyphs, look.colours, note);
  look.paintRow = [font, height, dots, font512, inks](const platform::Frame& screen, int row, bool,
                                                      std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(screen.cols);
    const std::uint8_t* cellInks = &(*inks)[static_cast<std::size_t>(row) * width * 2];
    vorlan::paintCellRow(
        &screen.cells[static_cast<std::size_t>(row) * width * 2], width,
        vorlan::CellArtGlyphs{font->data(), height, dots}, font512,
        [&](std::size_t col, std::uint8_t) {
          return vorlan::CellInks{cellInks[col * 2], cellInks[col * 2 + 1]};
        },
        out);
  };
  return look;
}

}  // namespace render_tool
