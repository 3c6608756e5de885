// Drives svgaGifInfo and svgaDrawGif over arbitrary bytes: whatever a file
// holds, reading and drawing must neither crash, hang nor allocate without
// bound. The picture is drawn at 320x200 and, offset, at 640x400.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine.h"
#include "platform/video_bios.h"
#include "viewer/graphics/show_gif.h"
#include "viewer/graphics/svga_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::Machine machine = [] {
    platform::Machine m;
    platform::powerOn(m, {});
    return m;
  }();
  std::span<const std::uint8_t> bytes(data, size);
  int width = 0, height = 0, colours = 0;
  vorlan::GifPalette palette{};
  vorlan::SvgaKit kit;
  if (vorlan::svgaGifInfoBytes(bytes, width, height, colours, palette) == vorlan::kGifOk) {
    vorlan::scalePalette(palette, colours);
    vorlan::svgaSetPalette(machine, palette, 0, 255);
  }
  vorlan::svgaSetMode320x200(machine, kit);
  vorlan::svgaDrawGifBytes(machine, kit, vorlan::kDrawSet, 0, 0, bytes);
  vorlan::svgaSetMode640x400(machine, kit);
  vorlan::svgaDrawGifBytes(machine, kit, vorlan::kDrawXor, -7, 13, bytes);
  return 0;
}
