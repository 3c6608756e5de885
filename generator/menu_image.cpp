// The category menu's background: room for the logo on top, a thick block
// frame with the title and the list panel, and the credit line at the bottom.
#include "generator/screen_image.h"

namespace generator {
namespace {

constexpr std::uint8_t kDarkGrey = 0x08, kGrey = 0x07, kWhite = 0x0F, kPanel = 0x70, kEntry = 0x71,
                       kSelected = 0x1F, kCredit = 0x03;
constexpr std::uint8_t kFull = 0xDB, kLowerHalf = 0xDC, kUpperHalf = 0xDF, kLight = 0xB0,
                       kMedium = 0xB1;

constexpr ImageCanvas buildMenuImage() {
  ImageCanvas c;
  c.fill(1, 1, 9, 80, ' ', kDarkGrey);

  // The frame, rows 10 to 24 and columns 3 to 36: lit white from the left,
  // shaded dark grey on the right and at the bottom.
  c.fill(10, 3, 10, 35, kLowerHalf, kWhite);
  c.put(10, 36, kLowerHalf, kDarkGrey);
  c.fill(11, 3, 23, 3, kFull, kWhite);
  c.fill(11, 4, 23, 4, kMedium, kWhite);
  c.fill(11, 35, 23, 35, kMedium, kDarkGrey);
  c.fill(11, 36, 23, 36, kFull, kDarkGrey);
  c.fill(24, 3, 24, 36, kUpperHalf, kDarkGrey);
  c.fill(12, 5, 22, 34, kLight, kDarkGrey);

  c.fill(11, 5, 11, 34, ' ', kPanel);
  c.text(11, 7, "Vorlan Productions AppGen", kEntry);

  // The list panel with its selection bar on the first entry.
  c.fill(13, 7, 13, 32, kLowerHalf, kGrey);
  c.fill(14, 7, 20, 32, ' ', kPanel);
  c.fill(21, 7, 21, 32, kUpperHalf, kGrey);
  c.fill(14, 9, 14, 30, ' ', kSelected);
  c.text(14, 12, "ANSI Artist", kSelected);
  c.text(15, 12, "Graphic Artist", kEntry);
  c.text(16, 12, "Literary Staff", kEntry);
  c.text(17, 12, "Coder", kEntry);
  c.text(18, 12, "Courier", kEntry);
  c.text(19, 12, "Affiliation Board", kEntry);
  c.text(20, 12, "Musician", kEntry);

  c.fill(23, 5, 23, 34, ' ', 0x00);
  c.text(23, 9, "Coded By Pellik(vorlan)", kWhite);
  c.text(23, 39, "ver 0.1beta", kDarkGrey);

  c.text(25, 1, "Vorlan Productions AppGen -- menu art by Ambelin Frost, code by Pellik", kCredit);
  return c;
}

constexpr ImageCanvas kMenuImage = buildMenuImage();

}  // namespace

ScreenImage menuImage() { return kMenuImage.bytes.data() + kImageHeaderSize; }

}  // namespace generator
