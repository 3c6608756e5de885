// Drives every reader of art stored as cells over arbitrary bytes: the first
// byte picks the form and the width, the rest is the file. Whatever the
// bytes, nothing may crash or hang, a picture read is whole (width x height
// cells, within the cap, colours and font as large as said), and a refused
// one says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewer/render/cell_forms/cell_art.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr vorlan::ArtForm kForms[] = {vorlan::ArtForm::BinaryText, vorlan::ArtForm::XBin,
                                        vorlan::ArtForm::ArtWorx,    vorlan::ArtForm::IceDraw,
                                        vorlan::ArtForm::TundraDraw, vorlan::ArtForm::PCBoard};
  const vorlan::ArtForm form = kForms[data[0] % 6];
  const int columns = data[0] / 6 * 4;  // 0 (the form's own) to 168
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  vorlan::CellArt art;
  std::string error;
  if (!vorlan::readCellArt(form, bytes, columns, art, error)) {
    if (error.empty() || !art.cells.empty()) std::abort();
    return 0;
  }
  const std::size_t cells =
      static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height);
  if (art.width < 1 || art.height < 1 || cells > vorlan::kMaxArtCells) std::abort();
  if (art.cells.size() != cells * 2) std::abort();
  if (!art.rgb.empty() && art.rgb.size() != cells * 2) std::abort();
  if (!art.palette.empty() && art.palette.size() != 48) std::abort();
  if (!art.font.empty() &&
      art.font.size() != static_cast<std::size_t>(art.fontHeight) * (art.font512 ? 512 : 256))
    std::abort();
  return 0;
}
