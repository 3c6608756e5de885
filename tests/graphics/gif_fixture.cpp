#include "graphics/gif_fixture.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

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

}  // namespace

std::vector<std::uint8_t> rampColours(int n, int step) {
  std::vector<std::uint8_t> c(static_cast<std::size_t>(n) * 3);
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i * step, 255));
  return c;
}

std::vector<std::uint8_t> gifPixels(const GifSpec& spec) {
  if (!spec.pixels.empty()) return spec.pixels;
  const auto& table = spec.localColours.empty() ? spec.globalColours : spec.localColours;
  int colours = std::max<int>(2, static_cast<int>(table.size() / 3));
  std::vector<std::uint8_t> p(static_cast<std::size_t>(spec.width) * spec.height);
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x)
      p[static_cast<std::size_t>(y) * spec.width + x] = static_cast<std::uint8_t>((x + 3 * y) % colours);
  return p;
}

std::vector<std::uint8_t> makeGif(const GifSpec& spec) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeOut, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  EGifSetGifVersion(gif, spec.gif89);
  ColorMapObject* global = makeMap(spec.globalColours);
  ColorMapObject* local = makeMap(spec.localColours);
  int bits = 8;
  check(EGifPutScreenDesc(gif, spec.screenWidth ? spec.screenWidth : spec.width,
                          spec.screenHeight ? spec.screenHeight : spec.height, bits, 0, global),
        "screen");
  if (spec.comment) check(EGifPutComment(gif, "made for a test"), "comment");
  if (spec.graphicControl) {
    GifByteType control[4] = {0, 10, 0, 0};  // no transparency, 0.1 s
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control");
  }
  std::vector<std::uint8_t> pixels = gifPixels(spec);
  auto putImage = [&](ColorMapObject* map) {
    check(EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlace, map),
          "image");
    std::vector<int> order;
    if (spec.interlace) {
      for (int pass = 0; pass < 4; ++pass) {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int y = start[pass]; y < spec.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < spec.height; ++y) order.push_back(y);
    }
    for (int y : order)
      check(EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * spec.width, spec.width),
            "line");
  };
  putImage(local);
  if (spec.secondImage) {
    // The second frame paints everything with colour 1; only the first counts.
    std::fill(pixels.begin(), pixels.end(), 1);
    putImage(local);
  }
  EGifCloseFile(gif, &error);
  if (global) GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

std::string makeTempDir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() /
             ("vorlan-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string writeFile(const std::string& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes) {
  std::string path = (std::filesystem::path(dir) / name).string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace vorlan_test
