// Art made up for the benchmarks, the same on every run: pieces in the
// manner of scene art, ANSI and Avatar, of a size asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace vorlan_bench {

// Lines of 80 cells in the manner of scene art: colour changes every few
// cells, shade and block characters, runs drawn with ^Y, the odd ^V ^Y
// pattern, ^V attribute changes and cursor moves. Meant for an Avatar file.
inline std::string generatedAvatarArt(std::size_t bytes) {
  std::mt19937 random(1995);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char blocks[] = "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde \xc4\xcd\xb3\xba";
  std::string art;
  art.reserve(bytes + 256);
  while (art.size() < bytes) {
    int col = 0;
    if (pick(8) == 0) art += "\x1b[" + std::to_string(1 + pick(3)) + "C";
    while (col < 78) {
      switch (pick(10)) {
        case 0:
        case 1:
          art += "\x1b[" + std::to_string(pick(2)) + ";" + std::to_string(30 + pick(8)) + ";" +
                 std::to_string(40 + pick(8)) + "m";
          break;
        case 2: {
          int n = 2 + pick(6);
          art += '\x19';
          art += blocks[pick(sizeof blocks - 1)];
          art += static_cast<char>(n);
          col += n;
          break;
        }
        case 3:
          // An attribute byte of the common kind (not 0, 0Dh or 1Ah), so
          // that the art draws as it did before Avatar arguments were taken
          // as stored and the figures stay comparable.
          art += "\x16\x01";
          art += static_cast<char>(0x30 + pick(0x50));
          break;
        case 4:
          if (col < 70) {
            art += "\x16\x19\x03";
            for (int i = 0; i < 3; ++i) art += blocks[pick(sizeof blocks - 1)];
            art += '\x02';
            col += 6;
          }
          break;
        default:
          for (int i = 0; i < 3; ++i) art += blocks[pick(sizeof blocks - 1)];
          col += 3;
      }
    }
    if (pick(16) == 0) art += "\x1b[1A\x1b[1B";
    art += "\r\n";
  }
  return art;
}

// An ANSI piece of about `bytes` bytes as drawing programs save them, with
// a SAUCE record: block and shade pictures whose colours change every few
// characters, runs of blanks skipped with cursor moves, and lines of
// coloured text between them, each line 79 columns at most.
inline std::string generatedAnsiPiece(std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char shades[] = "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde\xfe";
  const char* words[] = {"the",  "art",   "of",   "shading", "with", "blocks", "colour", "line",
                         "draw", "scene", "dark", "light",   "edge", "a",      "piece",  "in"};
  std::string art = "\x1b[0m\x1b[2J";
  art.reserve(bytes + 512);
  while (art.size() < bytes) {
    int col = 0;
    const bool text = pick(3) == 0;
    while (col < 72) {
      if (pick(6) == 0) {
        int gap = 1 + pick(6);
        art += "\x1b[" + std::to_string(gap) + "C";
        col += gap;
        continue;
      }
      switch (pick(4)) {
        case 0:
          art +=
              "\x1b[0;" + std::to_string(30 + pick(8)) + ";" + std::to_string(40 + pick(8)) + "m";
          break;
        case 1: art += "\x1b[1;" + std::to_string(30 + pick(8)) + "m"; break;
        default: art += "\x1b[" + std::to_string(30 + pick(8)) + "m"; break;
      }
      if (text) {
        std::string word = words[pick(16)];
        art += word + " ";
        col += static_cast<int>(word.size()) + 1;
      } else {
        for (int n = 1 + pick(5); n > 0; --n, ++col) art += shades[pick(sizeof shades - 1)];
      }
    }
    art += "\x1b[0m\r\n";
  }
  // The record: a Ctrl-Z, then 128 bytes saying 80 columns of ANSI.
  std::string record = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "19950612";
  for (int i = 0; i < 4; ++i) record += static_cast<char>((art.size() >> (8 * i)) & 0xFF);
  record += "\x01\x01";                                          // character art, ANSi
  record += std::string("\x50\x00\x00\x00\x00\x00\x00\x00", 8);  // 80 columns
  record += std::string(2 + 22, '\0');
  return art + '\x1a' + record;
}

}  // namespace vorlan_bench
