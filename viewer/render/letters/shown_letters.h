// While a piece is shown, the machine draws it in the letters it asks for:
// the character generator holds its font (the 16-line letters, or the EGA's
// 14-line ones, for 25 rows; the 8-line ones for 50), the sequencer its 8 or
// 9 dots, the monitor its aspect. Afterwards all three are as they were.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "viewer/render/letters/art_letters.h"

namespace vorlan {

class ShownLetters {
 public:
  ShownLetters(platform::Machine& m, const ArtLetters& letters);
  ~ShownLetters();
  ShownLetters(const ShownLetters&) = delete;
  ShownLetters& operator=(const ShownLetters&) = delete;

 private:
  platform::Machine& m_;
  std::array<std::uint8_t, 4096> font16_{};
  std::array<std::uint8_t, 2048> font8_{};
  int fontSet_;
  int charHeight_;
  bool loaded_ = false;  // the set's glyphs replaced those in the generator
  int dots_;
  bool squarePixels_;
};

}  // namespace vorlan
