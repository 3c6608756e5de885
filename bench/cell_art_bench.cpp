// The readers of art stored as cells, byte for byte against the ANSI
// engine: each reads a large piece of its form in memory (BinaryText,
// ArtWorx, XBin plain and in runs, iCE Draw in runs, TundraDraw with its
// colours now and then or changing often, PCBoard text), and the engine
// draws an ANSI piece of about the same size into a 25-row window, as the
// render tool does; then the tests' one picture in each form against its
// ANSI form. Goal: every reader at least as fast per byte as the engine.
// Last, pieces made to cost more than they show, at the widest a record may
// ask for: lines fed to the bottom and cleared, positions far down, long
// runs. Goal: the time a reader spends stays a small multiple of the cells
// of the picture it gives, whatever the bytes do to get there.
// Medians of several runs; figures only, nothing passes or fails.
// Usage: cell_art_bench [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "generated_art.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/pictures/art_render.h"

namespace {

constexpr int kRows = 20000;  // of 160 columns: 3.2 million cells

double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The engine and a reader run by turns, so that a machine busy with other
// work slows both alike: the medians of each, in milliseconds.
struct Paired {
  double engineMs;
  double readerMs;
};
Paired pairedMs(int runs, const std::function<void()>& engine,
                const std::function<void()>& reader) {
  std::vector<double> engineRuns, readerRuns;
  for (int i = 0; i < runs; ++i) {
    engineRuns.push_back(medianMs(1, engine));
    readerRuns.push_back(medianMs(1, reader));
  }
  std::sort(engineRuns.begin(), engineRuns.end());
  std::sort(readerRuns.begin(), readerRuns.end());
  return {engineRuns[engineRuns.size() / 2], readerRuns[readerRuns.size() / 2]};
}

// Cells of shades and blocks in changing colours.
std::string cellPairs(std::size_t cells) {
  static constexpr unsigned char kGlyphs[] = {0xDB, 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, ' ', 'x'};
  std::string bytes;
  bytes.reserve(cells * 2);
  unsigned state = 7;
  for (std::size_t i = 0; i < cells; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(kGlyphs[(state >> 16) & 7]);
    bytes += static_cast<char>((state >> 20) & 0xFF);
  }
  return bytes;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string word16(int v) { return {static_cast<char>(v & 255), static_cast<char>(v >> 8)}; }

struct Form {
  const char* name;
  vorlan::ArtForm form;
  std::string bytes;
  int columns;
};

std::vector<Form> forms() {
  const std::size_t cells = static_cast<std::size_t>(kRows) * 160;
  const std::string pairs = cellPairs(cells);
  std::vector<Form> out;
  out.push_back({"BinaryText", vorlan::ArtForm::BinaryText, pairs, 160});
  out.push_back({"ArtWorx", vorlan::ArtForm::ArtWorx,
                 std::string(1, '\1') + std::string(192 + 4096, '\x2A') + pairs, 160});
  const std::string header = std::string("XBIN\x1A", 5) + word16(160) + word16(kRows) + "\x10";
  out.push_back({"XBin", vorlan::ArtForm::XBin, header + '\0' + pairs, 0});
  // Runs of every kind, 2 to 9 cells long.
  std::string runs;
  unsigned state = 3;
  for (std::size_t cell = 0; cell < cells;) {
    state = state * 1103515245u + 12345u;
    const int kind = static_cast<int>(state >> 28 & 3);
    const std::size_t length = std::min<std::size_t>(2 + (state >> 16 & 7), cells - cell);
    runs += static_cast<char>(kind << 6 | static_cast<int>(length - 1));
    if (kind == 0) runs += pairs.substr(cell * 2, length * 2);
    if (kind == 1 || kind == 2) runs += pairs.substr(cell * 2, length + 1);
    if (kind == 3) runs += pairs.substr(cell * 2, 2);
    cell += length;
  }
  out.push_back({"XBin, runs", vorlan::ArtForm::XBin, header + '\4' + runs, 0});
  std::string ice = std::string(
                        "\x04"
                        "1.4") +
                    word16(0) + word16(0) + word16(159) + word16(kRows - 1);
  for (std::size_t i = 0; i < cells * 2; i += 40)
    ice += pairs.substr(i, 32) + std::string("\1\0", 2) + word16(4) + pairs.substr(i + 32, 2);
  out.push_back({"iCE Draw", vorlan::ArtForm::IceDraw, ice + std::string(4096 + 48, '\0'), 0});
  std::string tundra = "\x18TUNDRA24";
  for (std::size_t i = 0; i < cells; ++i) {
    const char ch = pairs[i * 2];
    if (i % 8 == 0)
      tundra += std::string("\6") + ch + std::string("\0\x80\x40\x20\0\x10\x10\x60", 8);
    else
      tundra += ch == 1 || ch == 2 || ch == 4 || ch == 6 ? ' ' : ch;
  }
  out.push_back({"TundraDraw", vorlan::ArtForm::TundraDraw, tundra, 160});
  // As real pieces are: a code on about one cell in four, changing the
  // foreground, the background or both among a dozen colours.
  std::string changing = "\x18TUNDRA24";
  state = 5;
  auto colour = [&] {
    state = state * 1103515245u + 12345u;
    const unsigned c = (state >> 16) % 12;
    return std::string{'\0', static_cast<char>(c * 20), static_cast<char>(255 - c * 20),
                       static_cast<char>(c * 7)};
  };
  for (std::size_t i = 0; i < cells; ++i) {
    const char ch = pairs[i * 2];
    state = state * 1103515245u + 12345u;
    const unsigned code = (state >> 16) % 12;
    if (code == 0 || code == 1) {
      changing += std::string("\2") + ch + colour();
    } else if (code == 2) {
      changing += std::string("\4") + ch + colour();
    } else if (code == 3) {
      changing += std::string("\6") + ch + colour() + colour();
    } else {
      changing += ch == 1 || ch == 2 || ch == 4 || ch == 6 ? ' ' : ch;
    }
  }
  out.push_back({"TundraDraw, colours", vorlan::ArtForm::TundraDraw, changing, 160});
  std::string pcb;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 10; ++c) pcb += "@X1Ethe blocks";
    pcb += "\r\n";
  }
  out.push_back({"PCBoard", vorlan::ArtForm::PCBoard, pcb, 160});
  return out;
}

// Pieces at kMaxArtColumns that make a reader work for cells it does not
// give, each about a megabyte.
std::vector<Form> hostileForms() {
  constexpr int kWide = vorlan::kMaxArtColumns;
  constexpr int kDeep = static_cast<int>(vorlan::kMaxArtCells / kWide) - 1;
  constexpr std::size_t kSize = 1u << 20;
  auto repeated = [&](const std::string& unit) {
    std::string out;
    while (out.size() + unit.size() <= kSize) out += unit;
    return out;
  };
  const std::string down(kDeep, '\n');
  std::string everyRow, farColumns;
  for (int r = 0; r < kDeep; ++r) everyRow += "x\n", farColumns += "x@POS:4000@x\n";
  std::vector<Form> out;
  // Each drawing is cleared and drawn again, the last left standing.
  auto drawnAgain = [&](const std::string& drawing, const std::string& clear) {
    return repeated(drawing + clear) + drawing;
  };
  out.push_back(
      {"PCBoard, LFs and FF", vorlan::ArtForm::PCBoard, drawnAgain(down + "x", "\f"), kWide});
  out.push_back(
      {"PCBoard, LFs and CLS", vorlan::ArtForm::PCBoard, drawnAgain(down + "x", "@CLS@"), kWide});
  out.push_back(
      {"PCBoard, rows and FF", vorlan::ArtForm::PCBoard, drawnAgain(everyRow, "\f"), kWide});
  out.push_back(
      {"PCBoard, far columns", vorlan::ArtForm::PCBoard, drawnAgain(farColumns, "\f"), kWide});
  auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  out.push_back(
      {"TundraDraw, far rows", vorlan::ArtForm::TundraDraw,
       "\x18TUNDRA24" + repeated("\1" + big(kDeep) + big(0) + "x\1" + big(0) + big(0) + "y"),
       kWide});
  const std::string xbinHeader =
      std::string("XBIN\x1A", 5) + word16(kWide) + word16(kDeep) + "\x10" + '\4';
  out.push_back({"XBin, runs of 64", vorlan::ArtForm::XBin,
                 xbinHeader + repeated(std::string("\xFF\xDB\x1F", 3))
                                  .substr(0, static_cast<std::size_t>(kWide) * kDeep / 64 * 3),
                 0});
  std::string ice = std::string(
                        "\x04"
                        "1.4") +
                    word16(0) + word16(0) + word16(kWide - 1) + word16(kDeep - 1);
  for (std::size_t cells = 0; cells + 65535 <= static_cast<std::size_t>(kWide) * kDeep;
       cells += 65535)
    ice += std::string("\1\0", 2) + word16(65535) + "\xDB\x1F";
  out.push_back(
      {"iCE Draw, long runs", vorlan::ArtForm::IceDraw, ice + std::string(4096 + 48, '\0'), 0});
  out.push_back({"BinaryText", vorlan::ArtForm::BinaryText, cellPairs(kSize / 2), kWide});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: cell_art_bench [--runs N]\n");
      return 2;
    }
  }
  const std::string ansi = vorlan_bench::generatedAnsiPiece(8u << 20, 1);
  auto engine = [&] {
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(ansi);
    vorlan::renderArt(reader, 25, "");
  };
  std::printf(
      "ANSI engine: %.1f MB in a 25-row window, run by turns with each reader; medians "
      "of %d runs\n",
      ansi.size() / 1e6, runs);
  for (const Form& f : forms()) {
    bool ok = true;
    const Paired ms = pairedMs(runs, engine, [&] {
      vorlan::CellArt art;
      std::string error;
      ok = vorlan::readCellArt(f.form, f.bytes, f.columns, art, error) && ok;
    });
    const double rate = f.bytes.size() / 1e3 / ms.readerMs,
                 engineRate = ansi.size() / 1e3 / ms.engineMs;
    std::printf(
        "  %-19s %5.1f MB %7.1f ms: %5.0f MB/s, %.1fx the engine's %.0f MB/s (goal >= 1x)%s\n",
        f.name, f.bytes.size() / 1e6, ms.readerMs, rate, rate / engineRate, engineRate,
        ok ? "" : "  [NOT READ]");
  }
  // One real picture in every form, against the engine drawing its ANSI
  // form: small files, read many times over.
  constexpr int kTimes = 200;
  const std::string fixtures = std::string(VORLAN_SOURCE_DIR) + "/tests/data/formats/bs-alove.";
  const std::string picture = fileBytes(fixtures + "ans");
  auto pictureEngine = [&] {
    for (int i = 0; i < kTimes; ++i) {
      vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(picture);
      vorlan::renderArt(reader, 25, "");
    }
  };
  std::printf("The same picture in each form (%s*), %d times over, against its ANSI form\n",
              fixtures.c_str(), kTimes);
  const std::pair<const char*, vorlan::ArtForm> real[] = {{"bin", vorlan::ArtForm::BinaryText},
                                                          {"xb", vorlan::ArtForm::XBin},
                                                          {"adf", vorlan::ArtForm::ArtWorx},
                                                          {"tnd", vorlan::ArtForm::TundraDraw},
                                                          {"pcb", vorlan::ArtForm::PCBoard}};
  for (const auto& [extension, form] : real) {
    const std::string bytes = fileBytes(fixtures + extension);
    bool ok = !bytes.empty();
    const Paired ms = pairedMs(runs, pictureEngine, [&] {
      for (int i = 0; i < kTimes; ++i) {
        vorlan::CellArt art;
        std::string error;
        ok = vorlan::readCellArt(form, bytes, 80, art, error) && ok;
      }
    });
    const double rate = bytes.size() * kTimes / 1e3 / ms.readerMs,
                 engineRate = picture.size() * kTimes / 1e3 / ms.engineMs;
    std::printf("  %-19s %5.1f KB: %5.0f MB/s, %.1fx the engine's %.0f MB/s (goal >= 1x)%s\n",
                std::string(vorlan::artFormName(form)).c_str(), bytes.size() / 1e3, rate,
                rate / engineRate, engineRate, ok ? "" : "  [NOT READ]");
  }
  std::printf(
      "Pieces made to cost more than they show, %d columns: time, time a MB of input, and "
      "time a million cells of the picture given (goal: about the readers' own above)\n",
      vorlan::kMaxArtColumns);
  for (const Form& f : hostileForms()) {
    vorlan::CellArt art;
    std::string error;
    bool ok = true;
    const double ms =
        medianMs(runs, [&] { ok = vorlan::readCellArt(f.form, f.bytes, f.columns, art, error); });
    const double cells = static_cast<double>(art.width) * art.height;
    std::printf("  %-21s %5.2f MB %8.1f ms: %8.1f ms/MB, %4d x %-6d cells, %7.1f ms/Mcell%s\n",
                f.name, f.bytes.size() / 1e6, ms, ms / (f.bytes.size() / 1e6), art.width,
                art.height, ms / (cells / 1e6), ok ? "" : ("  [NOT READ: " + error + "]").c_str());
  }
  // Text as wide goes through the engine into a window as tall as the render
  // tool draws.
  const std::string text = [&] {
    std::string unit = std::string(vorlan::kMaxRenderRows, '\n') + "x\f", out;
    while (out.size() + unit.size() <= (1u << 20)) out += unit;
    return out;
  }();
  const double textMs = medianMs(runs, [&] {
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(text);
    vorlan::renderArt(reader, vorlan::kMaxRenderRows, "", false, nullptr, vorlan::kMaxArtColumns);
  });
  std::printf("  %-21s %5.2f MB %8.1f ms: %8.1f ms/MB, %4d x %-6d cells, %7.1f ms/Mcell\n",
              "Text, LFs and FF", text.size() / 1e6, textMs, textMs / (text.size() / 1e6),
              vorlan::kMaxArtColumns, vorlan::kMaxRenderRows,
              textMs / (vorlan::kMaxArtColumns * vorlan::kMaxRenderRows / 1e6));
  return 0;
}
