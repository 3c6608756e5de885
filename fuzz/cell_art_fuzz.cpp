// Drives every reader of art stored as cells over arbitrary bytes: the first
// five bytes pick the form and the width and height a SAUCE record gives
// (any 16-bit figure, as a record may say 65535), or a width asked for on
// the command line; the rest is the file. Whatever the bytes, nothing may
// crash or hang, a picture read is whole (width x height cells, within the
// cap, no wider than the widest a record or the command line lays it out
// at unless its own header says so, colours and font as large as said),
// and a refused one says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewer/render/cell_forms/cell_art.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  constexpr vorlan::ArtForm kForms[] = {vorlan::ArtForm::BinaryText, vorlan::ArtForm::XBin,
                                        vorlan::ArtForm::ArtWorx,    vorlan::ArtForm::IceDraw,
                                        vorlan::ArtForm::TundraDraw, vorlan::ArtForm::PCBoard};
  const vorlan::ArtForm form = kForms[data[0] % 6];
  const bool commandLine = (data[0] & 0x80) != 0;
  const auto width = static_cast<std::uint16_t>(data[1] | data[2] << 8);
  const auto height = static_cast<std::uint16_t>(data[3] | data[4] << 8);
  std::string_view bytes(reinterpret_cast<const char*>(data + 5), size - 5);

  // The record the form is known by, with the figures given.
  vorlan::SauceRecord sauce;
  sauce.dataType = form == vorlan::ArtForm::BinaryText ? vorlan::kSauceBinaryText
                   : form == vorlan::ArtForm::XBin     ? 6
                                                       : vorlan::kSauceCharacter;
  sauce.fileType = form == vorlan::ArtForm::BinaryText   ? static_cast<std::uint8_t>(width)
                   : form == vorlan::ArtForm::PCBoard    ? 4
                   : form == vorlan::ArtForm::TundraDraw ? 8
                                                         : 0;
  sauce.tInfo1 = width;
  sauce.tInfo2 = height;
  // --columns takes 1 to 4096.
  const int columns = commandLine ? std::clamp<int>(width, 1, vorlan::kMaxArtColumns)
                                  : vorlan::artColumns(form, &sauce, bytes.size(), bytes);
  const bool ownWidth = form == vorlan::ArtForm::XBin || form == vorlan::ArtForm::IceDraw;
  if (columns < 1 || (!ownWidth && columns > vorlan::kMaxArtColumns)) std::abort();

  vorlan::CellArt art;
  std::string error;
  if (!vorlan::readCellArt(form, bytes, columns, art, error)) {
    if (error.empty() || !art.cells.empty()) std::abort();
    return 0;
  }
  const std::size_t cells =
      static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height);
  if (art.width < 1 || art.height < 1 || cells > vorlan::kMaxArtCells) std::abort();
  if ((commandLine || !ownWidth) && art.width != columns) std::abort();
  if (art.cells.size() != cells * 2) std::abort();
  if (!art.rgb.empty() && art.rgb.size() != cells * 2) std::abort();
  if (!art.palette.empty() && art.palette.size() != 48) std::abort();
  if (!art.font.empty() &&
      art.font.size() != static_cast<std::size_t>(art.fontHeight) * (art.font512 ? 512 : 256))
    std::abort();
  return 0;
}
