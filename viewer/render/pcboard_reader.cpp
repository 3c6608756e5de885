// PCBoard (.PCB): text as a bulletin board sent it, with @ codes: @X and two
// hex digits set the colours (background, then foreground; a bright
// background is shown as one), @CLS@ clears the screen, @POS:n@ moves to
// column n. Any other code between two @ (@POFF@, @WAIT@ ...) says nothing
// about the picture and is dropped. Everything else is drawn as the viewer
// draws a text file: CR back to the first column, LF a row down, TAB on to
// the viewer's next tab stop, BS a column back erasing, and a Ctrl-Z ends it.
#include <algorithm>
#include <cctype>

#include "viewer/render/ansi_rules.h"
#include "viewer/render/cell_art.h"

namespace vorlan {
namespace {

constexpr std::size_t kLongestCode = 16;  // @...@ beyond this is text with an @ in it

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int upper = std::toupper(static_cast<unsigned char>(c));
  return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

// The length of an @...@ code of letters, digits and colons at the start of
// `text`, or 0.
std::size_t codeLength(std::string_view text) {
  for (std::size_t i = 1; i < text.size() && i <= kLongestCode; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '@') return i > 1 ? i + 1 : 0;
    if (!std::isalnum(c) && c != ':') return 0;
  }
  return 0;
}

bool upperEquals(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

}  // namespace

bool readPcBoard(std::string_view bytes, int columns, CellArt& art, std::string& error) {
  if (!sizeCellArt(art, columns, 1, error)) return false;
  const int width = art.width;
  // A byte draws at most a cell: room for them all, so that the picture is
  // not copied as it grows.
  art.cells.reserve(std::min(bytes.size(), kMaxArtCells) * 2);
  std::uint8_t attr = kCellArtBlankAttribute;
  std::size_t row = 0;
  int col = 0;
  auto clearScreen = [&] {
    sizeCellArt(art, width, 1, error);
    row = 0;
    col = 0;
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == '@') {
      const std::string_view rest = bytes.substr(at);
      if (rest.size() >= 4 && (rest[1] == 'X' || rest[1] == 'x') && hexValue(rest[2]) >= 0 &&
          hexValue(rest[3]) >= 0) {
        attr = static_cast<std::uint8_t>(hexValue(rest[2]) << 4 | hexValue(rest[3]));
        at += 3;
        continue;
      }
      if (const std::size_t length = codeLength(rest); length > 0) {
        const std::string_view code = rest.substr(1, length - 2);
        if (upperEquals(code, "CLS")) {
          clearScreen();
        } else if (code.size() > 4 && upperEquals(code.substr(0, 4), "POS:")) {
          int n = 0;
          for (char d : code.substr(4))
            if (std::isdigit(static_cast<unsigned char>(d)) && n <= width) n = n * 10 + (d - '0');
          col = std::clamp(n, 1, width) - 1;
        }
        at += length - 1;
        continue;
      }
    }
    switch (static_cast<std::uint8_t>(c)) {
      case 0: continue;
      case 0x1A: at = bytes.size(); continue;
      case ctl::CarriageReturn: col = 0; continue;
      case ctl::LineFeed: ++row; continue;
      case ctl::Tab: col = nextTabColumn(col + 1, width) - 1; continue;
      case ctl::Backspace:
        if (col > 0) putGrowingCell(art, row, --col, ' ', attr);
        continue;
      case ctl::FormFeed: clearScreen(); continue;
      default: break;
    }
    if (!putGrowingCell(art, row, col, static_cast<std::uint8_t>(c), attr)) {
      error = "the picture goes past the " + std::to_string(kMaxArtCells) + " cells shown";
      return false;
    }
    if (++col == width) col = 0, ++row;
  }
  art.ice = true;
  return true;
}

}  // namespace vorlan
