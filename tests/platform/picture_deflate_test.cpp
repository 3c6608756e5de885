// The pictures' own deflate: every stream zlib's inflate takes back to the
// same bytes, and every picture libpng reads back to the same pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/display/deflate_block.h"
#include "platform/display/picture_deflate.h"
#include "platform/display/png_writer.h"
#include "support/png_pixels.h"
#include "support/temp_dir.h"

namespace {

// A picture as lines of bytes, `width` wide.
struct Lines {
  std::size_t width = 0;
  std::vector<std::uint8_t> bytes;  // height x width
  std::size_t height() const { return width ? bytes.size() / width : 0; }
};

// Cells of `cell` x 16 pixels in two colours each, their glyphs picked from
// `glyphs` kinds: the lines repeat along the row and up the picture as
// text's do.
Lines cellPicture(std::size_t cols, std::size_t rows, std::size_t cell, int glyphs, unsigned seed) {
  std::mt19937 random(seed);
  Lines p{cols * cell, {}};
  p.bytes.resize(p.width * rows * 16);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c) {
      const unsigned glyph = random() % static_cast<unsigned>(glyphs);
      const auto fg = static_cast<std::uint8_t>(random() % 16),
                 bg = static_cast<std::uint8_t>(random() % 8);
      for (std::size_t l = 0; l < 16; ++l) {
        // A glyph's line: its dots from the glyph and the line, as shades
        // and blocks repeat every line or two.
        const unsigned bits = (glyph * 0x9E37u >> (l % (1 + glyph % 4))) & 0x1FF;
        for (std::size_t x = 0; x < cell; ++x)
          p.bytes[((r * 16 + l) * p.width) + c * cell + x] = (bits >> (x % 9)) & 1 ? fg : bg;
      }
    }
  return p;
}

Lines noise(std::size_t width, std::size_t height, unsigned seed) {
  std::mt19937 random(seed);
  Lines p{width, std::vector<std::uint8_t>(width * height)};
  for (std::uint8_t& b : p.bytes) b = static_cast<std::uint8_t>(random());
  return p;
}

Lines filled(std::size_t width, std::size_t height, std::uint8_t value) {
  return Lines{width, std::vector<std::uint8_t>(width * height, value)};
}

// A line whose pattern repeats every `period` bytes, shifted by `shift` a
// line: matches one stride back, one stride plus or minus a little, and
// along the line.
Lines periodic(std::size_t width, std::size_t height, std::size_t period, std::size_t shift) {
  Lines p{width, std::vector<std::uint8_t>(width * height)};
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x)
      p.bytes[y * width + x] = static_cast<std::uint8_t>(((x + y * shift) % period) * 37 % 16);
  return p;
}

// Each line a copy of one of the three above it with about one byte in
// eight changed: short matches broken by literals, where looking one place
// on decides, and many blocks of them.
Lines mutatedCopies(std::size_t width, std::size_t height, unsigned seed) {
  std::mt19937 random(seed);
  Lines p = noise(width, height, seed);
  for (std::size_t y = 3; y < height; ++y) {
    const std::size_t from = y - 1 - random() % 3;
    for (std::size_t x = 0; x < width; ++x)
      if (random() % 8) p.bytes[y * width + x] = p.bytes[from * width + x];
  }
  return p;
}

// The zlib stream of the lines, and what inflate makes of it.
struct RoundTrip {
  std::vector<std::uint8_t> stream, back;
  int status = Z_OK;
};

// Both ways of compressing, the smallest first.
constexpr platform::PictureEffort kEfforts[] = {platform::PictureEffort::smallest,
                                                platform::PictureEffort::quick};

RoundTrip roundTrip(const Lines& p, int cellWidth,
                    platform::PictureEffort effort = platform::PictureEffort::smallest) {
  RoundTrip t;
  platform::PictureDeflate deflate(
      p.width, cellWidth,
      [&](const std::uint8_t* bytes, std::size_t count) {
        t.stream.insert(t.stream.end(), bytes, bytes + count);
      },
      effort);
  for (std::size_t y = 0; y < p.height(); ++y) deflate.line(&p.bytes[y * p.width]);
  deflate.finish();
  z_stream z{};
  inflateInit(&z);
  t.back.resize(p.height() * (p.width + 1) + 64);
  z.next_in = t.stream.data();
  z.avail_in = static_cast<uInt>(t.stream.size());
  z.next_out = t.back.data();
  z.avail_out = static_cast<uInt>(t.back.size());
  t.status = inflate(&z, Z_FINISH);
  t.back.resize(z.total_out);
  // Nothing may follow the stream's end.
  if (t.status == Z_STREAM_END && z.avail_in != 0) t.status = Z_DATA_ERROR;
  inflateEnd(&z);
  return t;
}

// What the stream must hold: each line after a filter byte of 0.
std::vector<std::uint8_t> filteredLines(const Lines& p) {
  std::vector<std::uint8_t> out;
  for (std::size_t y = 0; y < p.height(); ++y) {
    out.push_back(0);
    out.insert(out.end(), p.bytes.begin() + static_cast<std::ptrdiff_t>(y * p.width),
               p.bytes.begin() + static_cast<std::ptrdiff_t>((y + 1) * p.width));
  }
  return out;
}

TEST(PictureDeflate, InflateGivesBackEveryPicture) {
  struct Case {
    const char* name;
    Lines lines;
    int cellWidth;
  } cases[] = {
      {"one pixel", filled(1, 1, 7), 9},
      {"one row", cellPicture(80, 1, 9, 9, 1), 9},
      {"one column", noise(1, 3000, 2), 9},
      {"two columns, cells wider than the line", periodic(2, 500, 3, 1), 9},
      {"cells of 9 dots", cellPicture(80, 30, 9, 12, 3), 9},
      {"cells of 8 dots", cellPicture(80, 30, 8, 12, 4), 8},
      {"a wide piece in few glyphs", cellPicture(160, 10, 9, 3, 5), 9},
      {"repeats 9 along and one line down, shifted", periodic(720, 200, 9, 1), 9},
      {"repeats 8 along and one line down, shifted back", periodic(640, 200, 8, 7), 8},
      {"lines longer than the window", cellPicture(4000, 1, 9, 9, 6), 9},
      {"lines just inside the window", periodic(16383, 5, 9, 2), 9},
      {"one colour", filled(720, 400, 0), 9},
      {"noise", noise(720, 100, 7), 9},
      {"noise in RGB cells", noise(2160, 50, 8), 27},
      {"near copies over many blocks", mutatedCopies(720, 700, 9), 9},
      {"lines of one long chain", periodic(720, 300, 4, 0), 8},
  };
  for (const platform::PictureEffort effort : kEfforts)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(effort == platform::PictureEffort::quick ? "quick" : "smallest");
      const RoundTrip t = roundTrip(c.lines, c.cellWidth, effort);
      ASSERT_EQ(t.status, Z_STREAM_END);
      EXPECT_TRUE(t.back == filteredLines(c.lines));
    }
}

// Lines of noise, with runs of one byte `run` long at `every` bytes.
Lines runs(std::size_t width, std::size_t height, std::size_t run, std::size_t every,
           unsigned seed) {
  Lines p = noise(width, height, seed);
  for (std::size_t at = 7; at + run <= p.bytes.size(); at += every)
    std::fill_n(p.bytes.begin() + static_cast<std::ptrdiff_t>(at), run, std::uint8_t{9});
  return p;
}

// Lines of noise, each a copy of the one `period` lines above it.
Lines repeatedLines(std::size_t width, std::size_t height, std::size_t period, unsigned seed) {
  Lines p = noise(width, height, seed);
  for (std::size_t y = period; y < height; ++y)
    std::copy_n(&p.bytes[(y - period) * width], width, &p.bytes[y * width]);
  return p;
}

// Where the shortest path has to be right: at the ends of what it holds,
// of what deflate can say, and of a line.
TEST(PictureDeflate, TheShortestPathAtItsEdges) {
  struct Case {
    const char* name;
    Lines lines;
    std::size_t mostBytes;  // the stream no longer than this; 0 for noise
  } cases[] = {
      // Many blocks of places, each written with codes of the next's.
      {"drawn-like lines over many blocks", cellPicture(160, 40, 9, 6, 41), 0},
      {"noise over many blocks", noise(1000, 150, 42), 0},
      // A line is a block's places several times over.
      {"one line of many blocks", cellPicture(9000, 1, 9, 5, 43), 0},
      {"runs of 257, the longest but one", runs(1000, 40, 257, 700, 44), 0},
      {"runs of 258, the longest", runs(1000, 40, 258, 700, 45), 0},
      {"runs of 259, one past the longest", runs(1000, 40, 259, 700, 46), 0},
      {"runs of 516, two of the longest", runs(1000, 40, 516, 900, 47), 0},
      // Two lines of noise, then the same two again and again: only
      // matches that run on past a line's end (and its filter byte) make
      // it this small.
      {"a match across line ends", repeatedLines(10, 3000, 2, 48), 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoundTrip t = roundTrip(c.lines, 9);
    ASSERT_EQ(t.status, Z_STREAM_END);
    EXPECT_TRUE(t.back == filteredLines(c.lines));
    if (c.mostBytes) {
      EXPECT_LE(t.stream.size(), c.mostBytes);
    }
  }
}

// What the shortest path is for: pictures smaller than the quick way makes
// them, drawn ones and noisy ones alike.
TEST(PictureDeflate, TheSmallestIsSmallerThanTheQuick) {
  const Lines pictures[] = {cellPicture(80, 60, 9, 9, 51), cellPicture(160, 30, 8, 4, 53),
                            mutatedCopies(720, 300, 52)};
  for (const Lines& p : pictures) {
    const RoundTrip smallest = roundTrip(p, 9, platform::PictureEffort::smallest);
    const RoundTrip quick = roundTrip(p, 9, platform::PictureEffort::quick);
    ASSERT_EQ(smallest.status, Z_STREAM_END);
    ASSERT_EQ(quick.status, Z_STREAM_END);
    EXPECT_LT(smallest.stream.size(), quick.stream.size());
  }
}

// Pictures made up at random from the pieces above, cut and mixed: shapes
// and contents the table does not think of.
TEST(PictureDeflate, RandomPicturesComeBackWhole) {
  std::mt19937 random(32);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const std::size_t width = 1 + random() % (trial % 10 == 0 ? 40000 : 900);
    const std::size_t height = 1 + random() % 120;
    const int cellWidth = 1 + static_cast<int>(random() % 30);
    Lines p = cellPicture(width / 9 + 1, height / 16 + 1, 9, 1 + static_cast<int>(random() % 12),
                          static_cast<unsigned>(trial));
    p.bytes.resize(p.width * (height / 16 + 1) * 16);
    // Some lines noise, some one colour, some copies of lines above.
    for (std::size_t y = 0; y < p.height(); ++y) {
      std::uint8_t* line = &p.bytes[y * p.width];
      switch (random() % 6) {
        case 0:
          for (std::size_t x = 0; x < p.width; ++x) line[x] = static_cast<std::uint8_t>(random());
          break;
        case 1: std::fill(line, line + p.width, static_cast<std::uint8_t>(random())); break;
        case 2:
          if (y > 3) std::copy(line - 3 * p.width, line - 2 * p.width, line);
          break;
        default: break;
      }
    }
    // Cut to the width asked for.
    Lines cut{width, {}};
    for (std::size_t y = 0; y < height; ++y)
      for (std::size_t x = 0; x < width; ++x)
        cut.bytes.push_back(x < p.width && y < p.height() ? p.bytes[y * p.width + x] : 0);
    for (const platform::PictureEffort effort : kEfforts) {
      const RoundTrip t = roundTrip(cut, cellWidth, effort);
      ASSERT_EQ(t.status, Z_STREAM_END);
      ASSERT_TRUE(t.back == filteredLines(cut));
    }
  }
}

// A picture of cells is where the grid pays: it must come out smaller than
// zlib's quickest level makes it.
TEST(PictureDeflate, CellsCompressBetterThanTheQuickestZlib) {
  const Lines p = cellPicture(80, 60, 9, 9, 11);
  const RoundTrip t = roundTrip(p, 9);
  const std::vector<std::uint8_t> raw = filteredLines(p);
  std::vector<std::uint8_t> quick(compressBound(static_cast<uLong>(raw.size())));
  uLongf quickSize = quick.size();
  ASSERT_EQ(compress2(quick.data(), &quickSize, raw.data(), static_cast<uLong>(raw.size()), 1),
            Z_OK);
  EXPECT_LT(t.stream.size(), quickSize);
}

// A stretch of noise repeated once, `distance` bytes on, in a line of its
// own: no distance of the grid reaches it, only the chains do, and only
// within the window.
TEST(PictureDeflate, RepeatsAreFoundAnywhereInTheWindowAndNoFarther) {
  constexpr std::size_t kStretch = 3000;
  struct Case {
    std::size_t distance;
    bool found;
  } cases[] = {{4099, true}, {20000, true}, {32768, true}, {32769, false}, {40000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Lines p = noise(c.distance + kStretch + 500, 1, static_cast<unsigned>(c.distance));
    std::copy_n(p.bytes.begin() + 100, kStretch,
                p.bytes.begin() + static_cast<std::ptrdiff_t>(100 + c.distance));
    for (const platform::PictureEffort effort : kEfforts) {
      const RoundTrip t = roundTrip(p, 9, effort);
      ASSERT_EQ(t.status, Z_STREAM_END);
      ASSERT_TRUE(t.back == filteredLines(p));
      // Noise takes a byte a byte; the stretch found costs a few.
      const std::size_t unique = p.width - kStretch;
      if (c.found) {
        EXPECT_LT(t.stream.size(), unique + 200);
      } else {
        EXPECT_GT(t.stream.size(), unique + kStretch - 200);
      }
    }
  }
}

TEST(HuffmanLengths, CompleteCodesWithinTheLimit) {
  std::vector<std::uint32_t> fibonacci(40);
  fibonacci[0] = fibonacci[1] = 1;
  for (std::size_t i = 2; i < fibonacci.size(); ++i)
    fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
  struct Case {
    const char* name;
    std::vector<std::uint32_t> freq;
    int limit;
    int used;  // symbols given a code
  } cases[] = {
      {"nothing used", std::vector<std::uint32_t>(30, 0), 15, 2},
      {"one symbol", {0, 0, 5, 0}, 15, 2},
      {"two symbols", {3, 0, 0, 9}, 7, 2},
      {"even", std::vector<std::uint32_t>(286, 10), 15, 286},
      {"Fibonacci, deeper than the limit", fibonacci, 15, 40},
      {"Fibonacci, code length code",
       std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> lengths = platform::huffmanLengths(c.freq, c.limit);
    ASSERT_EQ(lengths.size(), c.freq.size());
    // Kraft's sum exactly one: no code is a prefix of another, none wasted.
    std::uint64_t kraft = 0;
    int used = 0;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_LE(lengths[s], c.limit);
      if (c.freq[s]) {
        EXPECT_GT(lengths[s], 0) << s;
      }
      if (lengths[s]) {
        kraft += std::uint64_t{1} << (c.limit - lengths[s]);
        ++used;
      }
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << c.limit);
    EXPECT_EQ(used, c.used);
    // The more frequent never gets the longer code.
    for (std::size_t a = 0; a < lengths.size(); ++a)
      for (std::size_t b = 0; b < lengths.size(); ++b)
        if (c.freq[a] > c.freq[b] && lengths[b]) {
          EXPECT_LE(lengths[a], lengths[b]);
        }
  }
}

// Every chunk of a PNG file with its CRC right, up to IEND at the end: libpng
// does not look at every one, other readers do.
void expectSoundChunks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 8u);
  ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::size_t at = 8;
  std::string type;
  auto number = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(bytes[i + k]);
    return v;
  };
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = number(at);
    ASSERT_LE(at + 12 + length, bytes.size());
    type = bytes.substr(at + 4, 4);
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    EXPECT_EQ(crc32(0, chunk, 4 + length), number(at + 8 + length)) << type;
    at += 12 + length;
  }
  EXPECT_EQ(type, "IEND");
  EXPECT_EQ(at, bytes.size());
}

// The pictures as files: libpng reads every one back to its pixels.
TEST(PicturePng, LibpngReadsBackTheSamePixels) {
  const auto palette = platform::textPalette();
  struct Case {
    const char* name;
    Lines lines;
    int cellWidth;
  } cases[] = {
      {"one pixel", filled(1, 1, 12), 9},
      {"one row of cells", cellPicture(80, 1, 9, 9, 21), 9},
      {"one column", periodic(1, 777, 5, 1), 9},
      {"cells of 8 dots", cellPicture(40, 12, 8, 9, 22), 8},
      {"repeats one line down, a pixel along", periodic(720, 100, 9, 1), 9},
      {"a huge width", cellPicture(5000, 1, 9, 4, 23), 9},
  };
  vorlan_test::TempDir dir("picture-png");
  const std::string path = (dir / "p.png").string();
  for (Case& c : cases)
    for (const platform::PictureEffort effort : kEfforts) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(effort == platform::PictureEffort::quick ? "quick" : "smallest");
      for (std::uint8_t& b : c.lines.bytes) b &= 15;
      const auto w = static_cast<int>(c.lines.width), h = static_cast<int>(c.lines.height());
      ASSERT_EQ(
          platform::writePaletteRowsPng(
              path, w, h, palette, c.cellWidth,
              [&](int y) { return &c.lines.bytes[static_cast<std::size_t>(y) * c.lines.width]; },
              effort),
          "");
      vorlan_test::PngPixels read = vorlan_test::readPng(path);
      ASSERT_EQ(read.width, w);
      ASSERT_EQ(read.height, h);
      std::vector<std::uint8_t> expected;
      for (std::uint8_t b : c.lines.bytes)
        expected.insert(expected.end(), palette[b].begin(), palette[b].end());
      EXPECT_TRUE(read.rgb == expected);
      expectSoundChunks(path);
      // RGB, the same colours three bytes a pixel.
      ASSERT_EQ(
          platform::writeRgbRowsPng(
              path, w, h, c.cellWidth,
              [&](int y) { return &expected[static_cast<std::size_t>(y) * c.lines.width * 3]; },
              effort),
          "");
      read = vorlan_test::readPng(path);
      EXPECT_TRUE(read.rgb == expected);
      expectSoundChunks(path);
    }
}

// A picture of no pixels, or larger than readers take, is refused before
// anything is written.
TEST(PicturePng, NoPictureOfNoPixelsOrTooMany) {
  vorlan_test::TempDir dir("picture-png");
  const std::string path = (dir / "none.png").string();
  struct Case {
    int width, height;
    const char* said;
  } cases[] = {{0, 5, "0x5 pixels"}, {5, -1, "5x-1 pixels"}, {1'000'001, 1, "1000001x1 pixels"}};
  for (const Case& c : cases) {
    const std::string problem = platform::writeRgbRowsPng(
        path, c.width, c.height, 9, [](int) -> const std::uint8_t* { return nullptr; });
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
