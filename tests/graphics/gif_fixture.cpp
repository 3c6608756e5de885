#include "graphics/gif_fixture.h"

#include <gif_lib.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vorlan_test {
namespace {

int writeOut(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

ColorMapObject* makeMap(const std::vector<std::uint8_t>& colours) {
  if (colours.empty()) return nullptr;
  int n = static_cast<int>(colours.size() / 3);
  int size = 2;
  while (size < n) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  for (int i = 0; i < size; ++i) {
    bool given = i < n;
    map->Colors[i].Red = given ? colours[i * 3] : 0;
    map->Colors[i].Green = given ? colours[i * 3 + 1] : 0;
    map->Colors[i].Blue = given ? colours[i * 3 + 2] : 0;
  }
  return map;
}

void check(int rc, const char* what) {
  if (rc == GIF_ERROR) throw std::runtime_error(what);
}

void putWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// LZW codes of a two-bit picture, packed low bit first, with the code width
// following the table as a decoder grows it.
struct CodeWriter {
  static constexpr int kClear = 4, kEnd = 5, kFirstFree = 6;
  std::vector<std::uint8_t> bytes;
  std::uint32_t pending = 0;
  int pendingBits = 0;
  int width = 3, widthLimit = 8, nextCode = kFirstFree;

  void put(int code) {
    pending |= static_cast<std::uint32_t>(code) << pendingBits;
    pendingBits += width;
    for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
      bytes.push_back(static_cast<std::uint8_t>(pending & 0xFF));
    if (nextCode < 4097 && ++nextCode > widthLimit && width < 12) {
      widthLimit <<= 1;
      ++width;
    }
  }
  void clear() {
    put(kClear);
    width = 3;
    widthLimit = 8;
    nextCode = kFirstFree;
  }
  void finish() {
    put(kEnd);
    if (pendingBits > 0) bytes.push_back(static_cast<std::uint8_t>(pending & 0xFF));
  }
};

}  // namespace

std::vector<std::uint8_t> rampColours(int n, int step) {
  std::vector<std::uint8_t> c(static_cast<std::size_t>(n) * 3);
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i * step, 255));
  return c;
}

std::vector<std::uint8_t> gifPixels(const GifRecipe& recipe) {
  if (!recipe.pixels.empty()) return recipe.pixels;
  const auto& table = recipe.localColours.empty() ? recipe.globalColours : recipe.localColours;
  int colours = std::max<int>(2, static_cast<int>(table.size() / 3));
  std::vector<std::uint8_t> p(static_cast<std::size_t>(recipe.width) * recipe.height);
  for (int y = 0; y < recipe.height; ++y)
    for (int x = 0; x < recipe.width; ++x)
      p[static_cast<std::size_t>(y) * recipe.width + x] =
          static_cast<std::uint8_t>((x + 3 * y) % colours);
  return p;
}

std::vector<std::uint8_t> makeGif(const GifRecipe& recipe) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeOut, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  EGifSetGifVersion(gif, recipe.gif89);
  ColorMapObject* global = makeMap(recipe.globalColours);
  ColorMapObject* local = makeMap(recipe.localColours);
  int bits = 8;
  check(
      EGifPutScreenDesc(gif, recipe.screenWidth ? recipe.screenWidth : recipe.width,
                        recipe.screenHeight ? recipe.screenHeight : recipe.height, bits, 0, global),
      "screen");
  if (recipe.comment) check(EGifPutComment(gif, "made for a test"), "comment");
  if (recipe.graphicControl) {
    GifByteType control[4] = {0, 10, 0, 0};  // no transparency, 0.1 s
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control");
  }
  std::vector<std::uint8_t> pixels = gifPixels(recipe);
  auto putImage = [&](ColorMapObject* map) {
    check(EGifPutImageDesc(gif, recipe.left, recipe.top, recipe.width, recipe.height,
                           recipe.interlace, map),
          "image");
    std::vector<int> order;
    if (recipe.interlace) {
      for (int pass = 0; pass < 4; ++pass) {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int y = start[pass]; y < recipe.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < recipe.height; ++y) order.push_back(y);
    }
    for (int y : order)
      check(EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * recipe.width,
                        recipe.width),
            "line");
  };
  putImage(local);
  if (recipe.secondImage) {
    // The second frame paints everything with colour 1; only the first counts.
    std::fill(pixels.begin(), pixels.end(), 1);
    putImage(local);
  }
  EGifCloseFile(gif, &error);
  if (global) GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

std::vector<std::uint8_t> makeFlatGif(int width, int height, bool interlace) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
  putWord(out, width);
  putWord(out, height);
  out.insert(out.end(), {0x81, 0, 0});  // a global table of four colours
  out.insert(out.end(), {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
  out.push_back(',');
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, width);
  putWord(out, height);
  out.push_back(interlace ? 0x40 : 0);
  out.push_back(2);  // the smallest code size

  // After a clear, code 1 is one pixel of colour 1 and each next code the
  // string of the last plus one more pixel: the entry the decoder is just
  // making. Well before the table is full it is cleared again.
  CodeWriter codes;
  std::uint64_t left = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  while (left > 0) {
    codes.clear();
    for (std::uint64_t length = 1; length <= 4000 && left > 0; ++length) {
      std::uint64_t run = std::min(length, left);
      codes.put(run == 1 ? 1 : static_cast<int>(run) + CodeWriter::kFirstFree - 2);
      left -= run;
    }
  }
  codes.finish();
  for (std::size_t at = 0; at < codes.bytes.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, codes.bytes.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), codes.bytes.begin() + static_cast<std::ptrdiff_t>(at),
               codes.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.insert(out.end(), {0, ';'});
  return out;
}

std::string writeFile(const std::string& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes) {
  std::string path = (std::filesystem::path(dir) / name).string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace vorlan_test
