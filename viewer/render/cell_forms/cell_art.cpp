#include "viewer/render/cell_forms/cell_art.h"

#include <algorithm>
#include <array>

#include "platform/display/raster.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/files/byte_fields.h"
#include "viewer/render/files/file_kind.h"

namespace vorlan {
namespace {

struct FormName {
  ArtForm form;
  std::string_view name;
};

constexpr std::array<FormName, 7> kForms = {{
    {ArtForm::Text, "ANSI"},
    {ArtForm::BinaryText, "BinaryText"},
    {ArtForm::XBin, "XBin"},
    {ArtForm::ArtWorx, "ArtWorx"},
    {ArtForm::IceDraw, "iCE Draw"},
    {ArtForm::TundraDraw, "TundraDraw"},
    {ArtForm::PCBoard, "PCBoard"},
}};

// BinaryText two screens wide, as its size may say.
constexpr int kWideBinaryColumns = 2 * kScreenCols;

// SAUCE data types and character file types that name a form.
constexpr std::uint8_t kSauceXBin = 6;
constexpr std::uint8_t kSaucePcBoardFile = 4;
constexpr std::uint8_t kSauceTundraFile = 8;

// Whether the form stores its width in its header (XBin, iCE Draw).
bool readsOwnWidth(ArtForm form) { return form == ArtForm::XBin || form == ArtForm::IceDraw; }

// The width an XBin or iCE Draw header gives, when `head` holds it; 0
// otherwise.
int headerColumns(ArtForm form, std::string_view head) {
  if (form == ArtForm::XBin && head.size() >= 7) return wordAt(head, 5);
  if (form == ArtForm::IceDraw && head.size() >= 10) return wordAt(head, 8) + 1;
  return 0;
}

// Blank cells from byte `from` of `cells` on.
void blankFrom(std::vector<std::uint8_t>& cells, std::size_t from, std::size_t size) {
  cells.resize(size, kCellArtBlank);
  for (std::size_t i = from + 1; i < size; i += 2) cells[i] = kCellArtBlankAttribute;
}

}  // namespace

bool hasIceDrawSignature(std::string_view head) {
  return head.starts_with(
      "\x04"
      "1.4");
}

ArtForm artFormOf(std::string_view name, std::string_view head, const SauceRecord* sauce) {
  if (head.starts_with(std::string_view("XBIN\x1A", 5))) return ArtForm::XBin;
  if (hasIceDrawSignature(head)) return ArtForm::IceDraw;
  if (head.starts_with("\x18TUNDRA24")) return ArtForm::TundraDraw;
  if (sauce) {
    if (sauce->dataType == kSauceBinaryText) return ArtForm::BinaryText;
    if (sauce->dataType == kSauceXBin) return ArtForm::XBin;
    if (sauce->dataType == kSauceCharacter && sauce->fileType == kSaucePcBoardFile)
      return ArtForm::PCBoard;
    if (sauce->dataType == kSauceCharacter && sauce->fileType == kSauceTundraFile)
      return ArtForm::TundraDraw;
  }
  const ArtForm byName = artFormByName(name);
  return byName == ArtForm::IceDraw ? ArtForm::Text : byName;
}

std::string_view artFormName(ArtForm form) {
  for (const FormName& f : kForms)
    if (f.form == form) return f.name;
  return "ANSI";
}

std::string artFormText(ArtForm form, int columns) {
  return std::string(artFormName(form)) + ", " + std::to_string(columns) + " columns";
}

int artColumns(ArtForm form, const SauceRecord* sauce, std::uint64_t artBytes,
               std::string_view head) {
  if (form == ArtForm::BinaryText) {
    if (sauce && sauce->dataType == kSauceBinaryText && sauce->fileType > 0)
      return sauce->fileType * 2;
    return artBytes > 0 && artBytes % (kWideBinaryColumns * 2) == 0 ? kWideBinaryColumns
                                                                    : kScreenCols;
  }
  if (form == ArtForm::ArtWorx) return kScreenCols;
  if (const int own = headerColumns(form, head); own > 0) return own;
  const int width = sauce && sauce->dataType == kSauceCharacter
                        ? std::min<int>(sauce->tInfo1, kMaxArtColumns)
                        : 0;
  // Text narrower than the screen is drawn as it always was, at the
  // screen's 80 columns; only wider text needs a wider window.
  if (form == ArtForm::Text) return std::max(width, kScreenCols);
  return width > 0 ? width : kScreenCols;
}

int ownFontLines(ArtForm form, std::string_view head) {
  switch (form) {
    case ArtForm::ArtWorx:
    case ArtForm::IceDraw: return 16;  // an 8x16 font between header and cells
    case ArtForm::XBin: return xbinFontLines(head);
    default: return 0;
  }
}

namespace {

// A cell that shows nothing: a space or a zero on a black background.
bool blankCell(const CellArt& art, std::size_t cell) {
  const std::uint8_t ch = art.cells[cell * 2];
  if (ch != ' ' && ch != 0) return false;
  if (!art.rgb.empty()) return (art.rgb[cell * 2 + 1] & 0xFFFFFF) == 0;
  const std::uint8_t attr = art.cells[cell * 2 + 1];
  const int background = art.ice ? attr >> 4 : (attr >> 4) & 7;
  if (art.palette.size() >= 48)
    return art.palette[background * 3] == 0 && art.palette[background * 3 + 1] == 0 &&
           art.palette[background * 3 + 2] == 0;
  return background == 0;
}

// Editors that save their whole canvas (iCE Draw's holds a hundred rows
// and more) leave blank rows after the art: the piece ends at its last row
// that shows anything, one row at the least.
void dropBlankRowsAtTheEnd(CellArt& art) {
  const auto width = static_cast<std::size_t>(art.width);
  int rows = art.height;
  for (; rows > 1; --rows) {
    const std::size_t first = static_cast<std::size_t>(rows - 1) * width;
    bool blank = true;
    for (std::size_t c = 0; c < width && blank; ++c) blank = blankCell(art, first + c);
    if (!blank) break;
  }
  if (rows == art.height) return;
  art.height = rows;
  art.cells.resize(static_cast<std::size_t>(rows) * width * 2);
  if (!art.rgb.empty()) art.rgb.resize(static_cast<std::size_t>(rows) * width * 2);
}

}  // namespace

bool readCellArt(ArtForm form, std::string_view bytes, int columns, CellArt& art,
                 std::string& error) {
  art = CellArt{};
  const int width = columns > 0 ? columns : kScreenCols;
  bool read = false;
  switch (form) {
    case ArtForm::BinaryText: read = readBinaryText(bytes, width, art, error); break;
    case ArtForm::XBin: read = readXBin(bytes, art, error); break;
    case ArtForm::ArtWorx: read = readArtWorx(bytes, width, art, error); break;
    case ArtForm::IceDraw: read = readIceDraw(bytes, art, error); break;
    case ArtForm::TundraDraw: read = readTundraDraw(bytes, width, art, error); break;
    case ArtForm::PCBoard: read = readPcBoard(bytes, width, art, error); break;
    case ArtForm::Text: error = "text art is drawn by the interpreter"; break;
  }
  if (!read) {
    error = std::string(artFormName(form)) + ": " + error;
    art = CellArt{};
    return false;
  }
  if (readsOwnWidth(form) && columns > 0 && columns != art.width) reflowCellArt(art, columns);
  dropBlankRowsAtTheEnd(art);
  return true;
}

bool sizeCellArt(CellArt& art, long long width, long long height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " cells";
    return false;
  }
  if (width > static_cast<long long>(kMaxArtCells) ||
      height > static_cast<long long>(kMaxArtCells) / width) {
    error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " cells is more than the " + std::to_string(kMaxArtCells) + " shown";
    return false;
  }
  art.width = static_cast<int>(width);
  art.height = static_cast<int>(height);
  art.cells.clear();
  blankFrom(art.cells, 0, static_cast<std::size_t>(width * height) * 2);
  return true;
}

bool growAndPutCell(CellArt& art, std::size_t row, int col, std::uint8_t ch, std::uint8_t attr) {
  const auto width = static_cast<std::size_t>(art.width);
  if (col < 0 || static_cast<std::size_t>(col) >= width || row >= kMaxArtCells / width)
    return false;
  if (row >= static_cast<std::size_t>(art.height)) {
    art.height = static_cast<int>(row + 1);
    blankFrom(art.cells, art.cells.size(), static_cast<std::size_t>(art.height) * width * 2);
  }
  const std::size_t i = (row * width + static_cast<std::size_t>(col)) * 2;
  art.cells[i] = ch;
  art.cells[i + 1] = attr;
  return true;
}

void reflowCellArt(CellArt& art, int columns) {
  const std::size_t count = art.cells.size() / 2;
  const auto width = static_cast<std::size_t>(columns);
  const std::size_t height = count == 0 ? 1 : (count + width - 1) / width;
  art.width = columns;
  art.height = static_cast<int>(height);
  blankFrom(art.cells, art.cells.size(), height * width * 2);
}

bool readCellPairs(std::string_view pairs, int columns, CellArt& art, std::string& error) {
  const std::size_t count = pairs.size() / 2;
  const std::size_t width = static_cast<std::size_t>(columns > 0 ? columns : kScreenCols);
  const std::size_t height = count == 0 ? 1 : (count + width - 1) / width;
  if (!sizeCellArt(art, static_cast<long long>(width), static_cast<long long>(height), error))
    return false;
  std::copy_n(pairs.data(), count * 2, art.cells.begin());
  return true;
}

int nearestTextColour(std::uint32_t rgb) {
  int best = 0, bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const auto& c = platform::textPalette()[static_cast<std::size_t>(i)];
    const int distance = colourDistance(rgb, std::uint32_t{c[0]} << 16 | c[1] << 8 | c[2]);
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace vorlan
