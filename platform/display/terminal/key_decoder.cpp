#include "platform/display/terminal/key_decoder.h"

#include <charconv>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char kEsc = 0x1B;
// Longer sequences than this are not keys; they are dropped.
constexpr std::size_t kLongestSequence = 40;

TerminalInput keyInput(std::uint8_t ascii, std::uint8_t scanCode) {
  TerminalInput in;
  in.key = BiosKey{ascii, scanCode};
  return in;
}

TerminalInput extendedInput(std::uint8_t scanCode) { return keyInput(0, scanCode); }

// Control characters as the BIOS gives them for Ctrl held with a key.
bool controlKey(std::uint8_t b, TerminalInput& in) {
  switch (b) {
    case 0x0D: in = keyInput(13, scan::Enter); return true;
    case 0x08:
    case 0x7F: in = keyInput(8, scan::Backspace); return true;
    case 0x09: in = keyInput(9, scan::Tab); return true;
    case 0x1C: in = keyInput(0x1C, 0x2B); return true;
    case 0x1D: in = keyInput(0x1D, 0x1B); return true;
    case 0x1E: in = keyInput(0x1E, 0x07); return true;
    case 0x1F: in = keyInput(0x1F, 0x0C); return true;
    default: break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    // Ctrl-A .. Ctrl-Z carry the scan code of their letter (Ctrl-C is 2E03h).
    in = keyInput(b, keyFromChar(static_cast<std::uint8_t>('a' + b - 1)).scan);
    return true;
  }
  return false;  // NUL and anything else: no key
}

// Keys of the "CSI n ~" form used by xterm, tmux and the Linux console.
bool tildeKey(int n, std::uint8_t& scanCode) {
  switch (n) {
    case 1:
    case 7: scanCode = scan::Home; return true;
    case 2: scanCode = scan::Insert; return true;
    case 3: scanCode = scan::Delete; return true;
    case 4:
    case 8: scanCode = scan::End; return true;
    case 5: scanCode = scan::PgUp; return true;
    case 6: scanCode = scan::PgDn; return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: scanCode = static_cast<std::uint8_t>(scan::F1 + n - 11); return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: scanCode = static_cast<std::uint8_t>(scan::F6 + n - 17); return true;
    case 23: scanCode = 0x85; return true;  // F11
    case 24: scanCode = 0x86; return true;  // F12
    default: return false;
  }
}

// Final letters shared by CSI and SS3 forms (cursor keys, Home/End, F1-F4).
bool letterKey(char final, std::uint8_t& scanCode) {
  switch (final) {
    case 'A': scanCode = scan::Up; return true;
    case 'B': scanCode = scan::Down; return true;
    case 'C': scanCode = scan::Right; return true;
    case 'D': scanCode = scan::Left; return true;
    case 'H': scanCode = scan::Home; return true;
    case 'F': scanCode = scan::End; return true;
    case 'P': scanCode = scan::F1; return true;
    case 'Q': scanCode = scan::F2; return true;
    case 'R': scanCode = scan::F3; return true;
    case 'S': scanCode = scan::F4; return true;
    default: return false;
  }
}

int firstNumber(std::string_view params) {
  int n = 0;
  auto end = params.data() + params.size();
  auto r = std::from_chars(params.data(), end, n);
  return r.ec == std::errc() ? n : 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowNanos,
                      std::vector<TerminalInput>& out) {
  if (bytes.empty()) return;
  std::size_t oldSize = pending_.size();
  pending_.append(bytes);
  decode(out, false);
  // The wait for the rest of a sequence runs from its first byte.
  std::size_t consumed = oldSize + bytes.size() - pending_.size();
  if (!pending_.empty() && consumed >= oldSize) pendingSince_ = nowNanos;
}

void KeyDecoder::flush(std::int64_t nowNanos, std::vector<TerminalInput>& out) {
  if (pending_.empty() || nowNanos < deadline()) return;
  decode(out, true);
}

void KeyDecoder::decode(std::vector<TerminalInput>& out, bool force) {
  while (!pending_.empty()) {
    std::size_t used = 0;
    if (decodeOne(used, out, force) == Step::NeedMore) break;
    pending_.erase(0, used);
  }
}

KeyDecoder::Step KeyDecoder::decodeOne(std::size_t& used, std::vector<TerminalInput>& out,
                                       bool force) {
  auto b = static_cast<std::uint8_t>(pending_[0]);
  if (skipping_) {
    // The rest of an overlong sequence, up to its final byte.
    if (b >= 0x20 && b < 0x7F) {
      used = 1;
      if (b >= 0x40) skipping_ = false;
      return Step::Done;
    }
    skipping_ = false;
  }
  if (b == kEsc) {
    bool needMore = false;
    used = decodeEscape(out, force, needMore);
    return needMore ? Step::NeedMore : Step::Done;
  }
  used = 1;
  TerminalInput in;
  if (b < 0x20 || b == 0x7F) {
    if (controlKey(b, in)) out.push_back(in);
    return Step::Done;
  }
  if (b < 0x80) {
    out.push_back(keyInput(b, keyFromChar(b).scan));
    return Step::Done;
  }
  const Utf8Char c = decodeUtf8(pending_);
  if (c.length == 0) {
    // The rest of the character may still come.
    if (force) return Step::Done;
    used = 0;
    return Step::NeedMore;
  }
  if (!c.valid) return Step::Done;  // drop the stray byte, decode the rest
  used = c.length;
  int code = unicodeToCp437(c.code);
  if (code > 0)
    out.push_back(keyInput(static_cast<std::uint8_t>(code),
                           keyFromChar(static_cast<std::uint8_t>(code)).scan));
  return Step::Done;
}

std::size_t KeyDecoder::decodeEscape(std::vector<TerminalInput>& out, bool force, bool& needMore) {
  const TerminalInput esc = keyInput(27, scan::Esc);
  if (pending_.size() < 2) {
    if (force) {
      out.push_back(esc);
      return 1;
    }
    needMore = true;
    return 0;
  }
  auto c = static_cast<std::uint8_t>(pending_[1]);
  if (c == '[') {
    std::size_t used = decodeCsi(out, needMore);
    if (needMore && force) {
      // Nothing completed the sequence in time: it was typed by hand.
      needMore = false;
      out.push_back(esc);
      return 1;
    }
    return used;
  }
  if (c == 'O') {
    if (pending_.size() < 3) {
      if (force) {
        out.push_back(esc);
        return 1;
      }
      needMore = true;
      return 0;
    }
    char final = pending_[2];
    std::uint8_t scanCode = 0;
    if (final == 'M')
      out.push_back(keyInput(13, scan::Enter));  // keypad Enter
    else if (letterKey(final, scanCode))
      out.push_back(extendedInput(scanCode));
    return 3;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    // Alt with a letter: the BIOS gives NUL and the letter's scan code.
    out.push_back(extendedInput(keyFromChar(static_cast<std::uint8_t>(c | 0x20)).scan));
    return 2;
  }
  if (c >= '0' && c <= '9') {
    // Alt with a digit of the top row: scan codes 78h (Alt-1) .. 81h (Alt-0).
    out.push_back(extendedInput(static_cast<std::uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1'))));
    return 2;
  }
  if (c >= 0x20 && c < 0x7F) return 1;  // Alt with punctuation: the key alone
  out.push_back(esc);                   // Esc, then whatever follows on its own
  return 1;
}

std::size_t KeyDecoder::decodeCsi(std::vector<TerminalInput>& out, bool& needMore) {
  // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
  if (pending_.size() >= 3 && pending_[2] == '[') {
    if (pending_.size() < 4) {
      needMore = true;
      return 0;
    }
    char f = pending_[3];
    if (f >= 'A' && f <= 'E')
      out.push_back(extendedInput(static_cast<std::uint8_t>(scan::F1 + (f - 'A'))));
    return 4;
  }
  std::size_t i = 2;
  for (; i < pending_.size(); ++i) {
    auto b = static_cast<std::uint8_t>(pending_[i]);
    if (b >= 0x40 && b <= 0x7E) break;   // final byte
    if (b < 0x20 || b > 0x3F) return i;  // broken: drop it
    if (i >= kLongestSequence) {
      skipping_ = true;
      return i;
    }
  }
  if (i == pending_.size()) {
    needMore = true;
    return 0;
  }
  std::string_view params(pending_.data() + 2, i - 2);
  char final = pending_[i];
  std::uint8_t scanCode = 0;
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    mouseReport(params.substr(1), final, out);
  } else if (final == '~') {
    if (tildeKey(firstNumber(params), scanCode)) out.push_back(extendedInput(scanCode));
  } else if (final == 'Z') {
    out.push_back(extendedInput(scan::Tab));  // Shift-Tab
  } else if (params.find_first_of("<=>?") == std::string_view::npos && letterKey(final, scanCode)) {
    out.push_back(extendedInput(scanCode));
  }
  return i + 1;
}

void KeyDecoder::mouseReport(std::string_view params, char final, std::vector<TerminalInput>& out) {
  int values[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    std::size_t end = params.find(';', start);
    std::string_view part =
        params.substr(start, end == std::string_view::npos ? params.npos : end - start);
    auto r = std::from_chars(part.data(), part.data() + part.size(), values[k]);
    if (r.ec != std::errc() || part.empty()) return;
    if (end == std::string_view::npos) {
      if (k != 2) return;
      break;
    }
    start = end + 1;
  }
  int b = values[0];
  if (b & 128) return;  // buttons 8-11: the PC mouse had none
  int which = b & 3;
  if (b & 64) {
    // The wheel, whatever keys are held with it: 64 away from the user, 65
    // towards; sideways (66, 67) means nothing here. It sends no release.
    if (final == 'M' && which < 2) {
      TerminalInput in;
      in.kind = TerminalInput::Kind::Wheel;
      in.clicks = which == 0 ? 1 : -1;
      out.push_back(in);
    }
    return;
  }
  int bit = which == 0 ? 1 : which == 2 ? 2 : 0;
  if (final == 'm') {
    mouseButtons_ &= ~bit;
  } else if (b & 32) {
    if (which == 3)
      mouseButtons_ = 0;  // moved with nothing held
    else
      mouseButtons_ |= bit;
  } else {
    mouseButtons_ |= bit;
  }
  TerminalInput in;
  in.kind = TerminalInput::Kind::Mouse;
  in.col = values[1] > 0 ? values[1] - 1 : 0;
  in.row = values[2] > 0 ? values[2] - 1 : 0;
  in.buttons = mouseButtons_;
  out.push_back(in);
}

}  // namespace platform
