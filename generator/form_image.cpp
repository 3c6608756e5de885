// The category form's background: credits, four boxes with their labels and
// the empty answer fields the form routine writes into.
#include "generator/screen_image.h"

namespace generator {
namespace {

constexpr std::uint8_t kBlue = 0x01, kGrey = 0x07, kDarkGrey = 0x08, kLightBlue = 0x09,
                       kLightCyan = 0x0B, kWhite = 0x0F, kTab = 0x78;

// Single-line box lit from the top left: top and left edges white, bottom
// and right edges dark grey. An open box leaves its right side out.
constexpr void box(ImageCanvas& c, int r1, int c1, int r2, int c2, bool open = false) {
  c.put(r1, c1, 0xDA, kWhite);
  c.fill(r1, c1 + 1, r1, c2 - 1, 0xC4, kWhite);
  c.fill(r1 + 1, c1, r2 - 1, c1, 0xB3, kWhite);
  c.put(r2, c1, 0xC0, kWhite);
  c.fill(r2, c1 + 1, r2, c2 - 1, 0xC4, kDarkGrey);
  if (open) {
    c.put(r1, c2, 0xC4, kWhite);
    c.put(r2, c2, 0xC4, kDarkGrey);
  } else {
    c.put(r1, c2, 0xBF, kDarkGrey);
    c.fill(r1 + 1, c2, r2 - 1, c2, 0xB3, kDarkGrey);
    c.put(r2, c2, 0xD9, kDarkGrey);
  }
}

// A label, its brackets and the dots of its empty cells.
constexpr void field(ImageCanvas& c, int row, int labelCol, std::string_view label, int open,
                     int close, std::uint8_t dot = 0xFA, std::uint8_t dotAttr = kGrey) {
  c.text(row, labelCol, label, kGrey);
  c.put(row, open, '[', kWhite);
  c.fill(row, open + 1, row, close - 1, dot, dotAttr);
  c.put(row, close, ']', kWhite);
}

// "(...)...-...." with the parentheses and the dash in blue.
constexpr void phoneMask(ImageCanvas& c, int row, int firstCol) {
  constexpr std::string_view mask = "(\xfa\xfa\xfa)\xfa\xfa\xfa-\xfa\xfa\xfa\xfa";
  int col = firstCol;
  for (char ch : mask) {
    std::uint8_t b = static_cast<std::uint8_t>(ch);
    c.put(row, col++, b, b == 0xFA ? kGrey : kBlue);
  }
}

constexpr ImageCanvas buildFormImage() {
  ImageCanvas c;
  c.text(1, 1, "InfoForm", kLightCyan);
  c.text(1, 9, " Designed by ", kLightBlue);
  c.text(1, 22, "Ambelin Frost", kWhite);
  c.text(1, 46, "Vorlan", kLightCyan);
  c.text(1, 52, " Productions", kWhite);
  c.text(2, 1, "App Generator", kLightCyan);
  c.text(2, 14, " Designed By ", kLightBlue);
  c.text(2, 27, "Pellik", kWhite);
  c.text(2, 49, "Coder", kLightCyan);
  c.text(2, 54, " Division", kWhite);

  box(c, 5, 2, 13, 39);
  c.text(4, 11, "Personal Information", kTab);
  box(c, 5, 42, 13, 79);
  c.text(4, 51, "SoP Only Information", kTab);
  box(c, 17, 2, 23, 39);
  c.text(16, 11, "Computer Information", kTab);
  box(c, 15, 42, 23, 79, true);
  c.text(16, 44, "Production Capabilities", kTab);

  field(c, 6, 4, "Handle:", 12, 37, 0xF9, kWhite);
  field(c, 7, 4, "Real Name:", 15, 37);
  field(c, 8, 4, "Age:", 9, 13);
  field(c, 9, 4, "Gender:", 12, 37);
  field(c, 10, 4, "Voice Phone Number", 23, 37);
  phoneMask(c, 10, 24);
  field(c, 11, 4, "Years in the Scene:", 24, 33);
  field(c, 12, 4, "Location:", 14, 37);

  field(c, 6, 44, "Are you a SoP or CoSoP (Y/N)", 73, 77);
  field(c, 7, 44, "Board Name", 55, 77);
  field(c, 8, 44, "Phone Number", 57, 71);
  phoneMask(c, 8, 58);
  field(c, 9, 44, "Megs Online", 56, 67);
  field(c, 10, 44, "Time Running For", 61, 65);
  c.text(10, 67, "months", kGrey);
  field(c, 11, 44, "New User Password", 62, 77);
  field(c, 12, 44, "Position:", 54, 77);

  field(c, 18, 4, "Computer Type", 18, 37);
  field(c, 19, 4, "Total Meggage:", 19, 26);
  field(c, 20, 4, "Monitor Size", 17, 21);
  c.text(20, 23, "inches", kGrey);
  field(c, 21, 4, "Peripherals", 16, 37);
  field(c, 22, 4, "Modem Type", 15, 37);
  return c;
}

constexpr ImageCanvas kFormImage = buildFormImage();

}  // namespace

ScreenImage formImage() { return kFormImage.bytes.data() + kImageHeaderSize; }

}  // namespace generator
