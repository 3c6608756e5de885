// Costs of the terminal front end: composing and diffing a text screen,
// matching a redrawn font, turning a picture into symbols, decoding keys.
// Prints figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "platform/builtin_font.h"
#include "platform/display/terminal/cell_renderer.h"
#include "platform/display/terminal/glyph_matcher.h"
#include "platform/display/terminal/key_decoder.h"
#include "platform/display/terminal/picture_renderer.h"
#include "platform/frame.h"

using namespace platform;

namespace {

// Runs `step` for about half a second and prints microseconds per call.
void measure(const char* name, const std::function<std::size_t()>& step) {
  using clock = std::chrono::steady_clock;
  std::size_t bytes = 0, calls = 0;
  auto start = clock::now();
  auto until = start + std::chrono::milliseconds(500);
  while (clock::now() < until) {
    bytes += step();
    ++calls;
  }
  double us = std::chrono::duration<double, std::micro>(clock::now() - start).count() / calls;
  std::printf("%-48s %10.1f us/op  %8zu bytes/op  (%zu ops)\n", name, us, bytes / calls, calls);
}

Frame randomText(std::mt19937& rng, int rows) {
  Frame f;
  f.cols = 80;
  f.rows = rows;
  f.charHeight = rows == 50 ? 8 : 16;
  f.cells.resize(static_cast<std::size_t>(80) * rows * 2);
  for (auto& b : f.cells) b = static_cast<std::uint8_t>(rng());
  f.cursorVisible = false;
  return f;
}

}  // namespace

int main() {
  std::mt19937 rng(7);
  GlyphTable glyphs = matchFont(builtinFont8x16(), 16, builtinFont8x16());

  for (ColourDepth depth :
       {ColourDepth::TrueColour, ColourDepth::Colours256, ColourDepth::Colours16}) {
    const char* depthName = depth == ColourDepth::TrueColour   ? "24-bit"
                            : depth == ColourDepth::Colours256 ? "256"
                                                               : "16";
    for (int rows : {25, 50}) {
      Frame a = randomText(rng, rows), b = randomText(rng, rows);
      CellRenderer r(depth);
      bool flip = false;
      std::string out;
      char name[80];
      std::snprintf(name, sizeof name, "every cell changed, 80x%d, %s colours", rows, depthName);
      measure(name, [&] {
        out.clear();
        flip = !flip;
        r.draw(composeText(flip ? a : b, glyphs), out);
        return out.size();
      });
    }
  }

  {
    Frame a = randomText(rng, 25);
    CellRenderer r(ColourDepth::TrueColour);
    std::string out;
    r.draw(composeText(a, glyphs), out);
    int col = 0;
    measure("one row changed (a marquee step), 24-bit", [&] {
      out.clear();
      a.cells[(80 + col) * 2] ^= 1;
      col = (col + 1) % 80;
      r.draw(composeText(a, glyphs), out);
      return out.size();
    });
    measure("nothing changed, 24-bit", [&] {
      out.clear();
      r.draw(composeText(a, glyphs), out);
      return out.size();
    });
  }

  {
    auto font = builtinFont8x16();
    for (int code = 0xC0; code < 0xD0; ++code)
      for (int y = 0; y < 16; ++y) font[code * 16 + y] = static_cast<std::uint8_t>(rng());
    measure("matching a font with 16 redrawn glyphs", [&] {
      GlyphTable t = matchFont(font, 16, builtinFont8x16());
      return static_cast<std::size_t>(t[0xC0] != 0);
    });
  }

  {
    Frame f;
    f.graphics = true;
    f.mode = 0x12;
    f.width = 640;
    f.height = 480;
    f.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        f.pixels[y * 640 + x] = static_cast<std::uint8_t>((x / 40 + y / 30) & 15);
    for (int i = 0; i < 768; ++i) f.dac[i] = static_cast<std::uint8_t>((i * 7) & 63);
    PictureRenderer p(ColourDepth::TrueColour, PixelProtocol::None);
    std::string out;
    measure("640x480 picture as symbols over 80x25", [&] {
      out.clear();
      p.invalidate();
      p.draw(f, 80, 25, 0, 0, out);
      return out.size();
    });
    measure("640x480 picture as half blocks over 80x25", [&] {
      auto rows = halfBlockRows(f, 80, 25, ColourDepth::TrueColour);
      return rows[0].size() * rows.size();
    });
  }

  {
    std::string keys;
    for (int i = 0; i < 100; ++i)
      keys += "\x1b[A\x1b[B\x1bOPab\r\x1b[<0;10;5M\x1b[<0;10;5m\xc3\xa9";
    measure("decoding 1000 keys and mouse reports", [&] {
      KeyDecoder d;
      std::vector<TerminalInput> out;
      d.feed(keys, 0, out);
      return out.size();
    });
  }
  return 0;
}
