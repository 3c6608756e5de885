// Fuzzes KeyDecoder::feed: any bytes, split anywhere, decode to the same
// keys as when fed whole, and nothing stays pending once the Esc wait is over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/terminal/key_decoder.h"

using platform::KeyDecoder;
using platform::TerminalInput;

namespace {

std::string describe(const std::vector<TerminalInput>& ins) {
  std::string s;
  for (const auto& in : ins) {
    if (in.kind == TerminalInput::Kind::Mouse) {
      if (in.buttons < 0 || in.buttons > 3 || in.col < 0 || in.row < 0) std::abort();
      s += 'M' + std::to_string(in.col) + ',' + std::to_string(in.row) + ',' +
           std::to_string(in.buttons);
    } else {
      s += 'K' + std::to_string(in.key.ascii) + ':' + std::to_string(in.key.scan);
    }
    s += ' ';
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks where to cut the rest into pieces.
  unsigned step = data[0] % 7 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder whole, pieces;
  std::vector<TerminalInput> a, b;
  whole.feed(bytes, 0, a);
  for (std::size_t at = 0; at < bytes.size(); at += step) pieces.feed(bytes.substr(at, step), 0, b);
  const std::int64_t later = platform::kLoneEscNanos * 4;
  whole.flush(later, a);
  pieces.flush(later, b);
  if (describe(a) != describe(b)) std::abort();
  if (whole.pending() || pieces.pending()) std::abort();
  return 0;
}
