// PCBoard (.PCB): text as a bulletin board sent it, with @ codes: @X and two
// hex digits set the colours (background, then foreground; a bright
// background is shown as one), @CLS@ clears the screen, @POS:n@ moves to
// column n. Any other code between two @ (@POFF@, @WAIT@ ...) says nothing
// about the picture and is dropped. Zero bytes are dropped and a Ctrl-Z
// ends it. Everything else goes to the interpreter's state over a picture
// of cells (cell_screen.h): control bytes act as in the text views, and the
// rest is drawn.
#include <algorithm>
#include <cctype>

#include "viewer/render/cell_forms/cell_screen.h"
#include "viewer/render/reading/ansi_rules.h"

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

// Bytes that end a run of text: a code's @, a dropped zero, Ctrl-Z and the
// control bytes.
bool endsRun(char c) {
  switch (static_cast<std::uint8_t>(c)) {
    case '@':
    case 0:
    case 0x1A:
    case ctl::Bell:
    case ctl::Backspace:
    case ctl::Tab:
    case ctl::LineFeed:
    case ctl::FormFeed:
    case ctl::CarriageReturn: return true;
    default: return false;
  }
}

// The @ code at the start of `rest` acted on; its length, or 0 when the @
// starts none.
std::size_t atCode(ArtState<CellScreen>& state, int width, std::string_view rest) {
  if (rest.size() >= 4 && (rest[1] == 'X' || rest[1] == 'x') && hexValue(rest[2]) >= 0 &&
      hexValue(rest[3]) >= 0) {
    state.setAttribute(static_cast<std::uint8_t>(hexValue(rest[2]) << 4 | hexValue(rest[3])));
    return 4;
  }
  const std::size_t length = codeLength(rest);
  if (length == 0) return 0;
  const std::string_view code = rest.substr(1, length - 2);
  if (upperEquals(code, "CLS")) {
    state.eraseScreen();
  } else if (code.size() > 4 && upperEquals(code.substr(0, 4), "POS:")) {
    int n = 0;
    for (char d : code.substr(4))
      if (std::isdigit(static_cast<unsigned char>(d)) && n <= width) n = n * 10 + (d - '0');
    state.toColumn(n);
  }
  return length;
}

}  // namespace

bool readPcBoard(std::string_view bytes, int columns, CellArt& art, std::string& error) {
  if (!sizeCellArt(art, columns, 1, error)) return false;
  // A byte draws at most a cell: room for them all, so that the picture is
  // not copied as it grows.
  art.cells.reserve(std::min(bytes.size(), kMaxArtCells) * 2);
  CellScreen screen(art);
  DrawingState drawing;
  ArtState<CellScreen> state(screen, drawing);
  for (std::size_t at = 0; at < bytes.size() && screen.error.empty();) {
    const char c = bytes[at];
    if (c == '@') {
      if (const std::size_t length = atCode(state, screen.width, bytes.substr(at))) {
        at += length;
        continue;
      }
    } else if (c == 0) {
      ++at;
      continue;
    } else if (c == 0x1A) {
      break;
    } else if (endsRun(c)) {
      state.control(static_cast<std::uint8_t>(c));
      ++at;
      continue;
    }
    // Text up to the next byte that acts (an @ that starts no code is text).
    std::size_t end = at + 1;
    while (end < bytes.size() && !endsRun(bytes[end])) ++end;
    state.text(bytes.substr(at, end - at), bytes.size() - at);
    at = end;
  }
  if (!screen.error.empty()) {
    error = screen.error;
    return false;
  }
  screen.finish();
  art.ice = true;
  return true;
}

}  // namespace vorlan
