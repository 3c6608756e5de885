// Made-up art for comparing two roads through the interpreter: streams of
// the codes art is made of, with the awkward cases mixed in, and a check
// that two engines were left alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "render/text_screen_rig.h"

namespace render_test {

// A stream of about `tokens` pieces: plain runs (some past the right edge),
// SGR sequences (long and overlong parameters too), cursor moves, saves and
// restores, clears, line ends that scroll past the bottom, ANSI music, stray
// ESCs, Avatar repeats, attribute codes (0, 0Dh and 1Ah among them), the
// other ^V codes and ^V ^Y patterns, and random bytes between them. With
// `lineRule` it also holds what the line rule acts on: zero bytes, stray LF
// before CR, and (rarely) a Ctrl-Z.
inline std::string artStream(std::mt19937& random, int tokens, bool lineRule = false) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto anyByte = [&] { return static_cast<char>(pick(256)); };
  const std::string plain = "ab \xdb\xb0\xb1\xdc";
  const std::string noise = "ab \xdb\x1b[;0123456789mHJKABCDsuMF\x0e\r\n\b\t\f\x16\x19\x01\x02\x05";
  const int sgr[] = {0, 1, 5, 7, 30, 34, 37, 40, 43, 47, 199, 2000, 12345};
  std::string s;
  for (int t = 0; t < tokens; ++t) {
    switch (pick(lineRule ? 14 : 12)) {
      case 0: {
        // Now and then long enough to wrap at the right edge.
        const int n = pick(4) == 0 ? 60 + pick(100) : 1 + pick(8);
        for (int i = 0; i < n; ++i) s += plain[static_cast<std::size_t>(pick(7))];
        break;
      }
      case 1: {
        s += "\x1b[";
        for (int n = pick(4); n > 0; --n) {
          s += std::to_string(sgr[pick(13)]);
          if (n > 1 || pick(4) == 0) s += ';';
        }
        s += 'm';
        break;
      }
      case 2:
        s += "\x1b[" + std::to_string(pick(30)) + "ABCDHfsu"[pick(8)];
        if (pick(3) == 0)
          s += "\x1b[" + std::to_string(pick(30)) + ";" + std::to_string(pick(90)) + "H";
        break;
      case 3: {
        const char* clears[] = {"\x1b[2J", "\f", "\x1b[K", "\x1b[J"};
        s += clears[pick(4)];
        break;
      }
      case 4:
        for (int n = 1 + pick(30); n > 0; --n) s += "\r\n";
        break;
      case 5:
        s += '\x19';
        s += plain[static_cast<std::size_t>(pick(7))];
        s += pick(4) == 0 ? "\x00\x0d\x1a\x0a\xff"[pick(5)] : static_cast<char>(pick(90));
        break;
      case 6:
        s += "\x16\x01";
        s += pick(3) == 0 ? "\x00\x0d\x1a\x0a"[pick(4)] : anyByte();
        break;
      case 7: {
        // ^V codes with their arguments, which may be anything.
        const int arguments[] = {0, 0, 0, 0, 0, 0, 2, 0, 5, 5, 3, 4, 0};
        const int command = 2 + pick(13);  // ^V ^B .. ^V ^N
        s += '\x16';
        s += static_cast<char>(command);
        for (int n = arguments[command - 2]; n > 0; --n) s += static_cast<char>(pick(30));
        break;
      }
      case 8: {
        // ^V ^Y length pattern count, at times with a ^Y or a line end inside.
        const int length = pick(6);
        s += "\x16\x19";
        s += static_cast<char>(length);
        for (int i = 0; i < length; ++i) s += "ab\x19\r\n\x16"[pick(6)];
        s += static_cast<char>(pick(6));
        break;
      }
      case 9:
        for (int n = 1 + pick(6); n > 0; --n) s += noise[random() % noise.size()];
        break;
      case 10: s += pick(2) ? "\x1b[MFab\x0e" : "\x1b[Mx"; break;
      case 11: s += pick(2) ? "\x1bx" : "\x1b[16 "; break;
      case 12: s += pick(2) ? std::string(1 + pick(3), '\0') : std::string("\n\r"); break;
      default:
        if (pick(20) == 0) s += '\x1a';
        break;
    }
  }
  return s;
}

// The two engines draw alike from here on: the same cells, cursor,
// attribute and interpreter state.
inline void expectSameEngines(const Rig& a, const Rig& b, const std::string& input) {
  const vorlan::ReaderState& x = a.engine.reader;
  const vorlan::ReaderState& y = b.engine.reader;
  const vorlan::DrawingState& dx = a.engine.drawing;
  const vorlan::DrawingState& dy = b.engine.drawing;
  const vorlan::TextScreen& s = a.engine.screen;
  const vorlan::TextScreen& t = b.engine.screen;
  SCOPED_TRACE(testing::PrintToString(input));
  EXPECT_EQ(a.machine->video.colourText, b.machine->video.colourText);
  EXPECT_EQ(a.machine->video.blinkEnabled, b.machine->video.blinkEnabled);
  EXPECT_EQ(std::tie(s.cursorCol, s.cursorRow, s.cellOffset, s.attribute, s.savedCol, s.savedRow),
            std::tie(t.cursorCol, t.cursorRow, t.cellOffset, t.attribute, t.savedCol, t.savedRow));
  EXPECT_EQ(std::tie(x.escState, x.musicState, x.avatarCount, x.avatarCommand, x.avatarArgLength,
                     x.avatarPatternLength, dx.insertMode, dx.repeatDepth),
            std::tie(y.escState, y.musicState, y.avatarCount, y.avatarCommand, y.avatarArgLength,
                     y.avatarPatternLength, dy.insertMode, dy.repeatDepth));
  EXPECT_EQ(std::tie(x.window.params, x.window.paramCount, x.window.paramValue,
                     x.window.paramPresent, x.window.modeLead, x.window.modeLength),
            std::tie(y.window.params, y.window.paramCount, y.window.paramValue,
                     y.window.paramPresent, y.window.modeLead, y.window.modeLength));
  EXPECT_TRUE(std::equal(x.avatarArgs.begin(), x.avatarArgs.begin() + x.avatarArgLength,
                         y.avatarArgs.begin()));
  EXPECT_TRUE(std::equal(x.avatarPattern.begin(), x.avatarPattern.begin() + x.avatarPatternLength,
                         y.avatarPattern.begin()));
  EXPECT_EQ(std::tie(a.machine->video.cursorStart, a.machine->video.cursorEnd,
                     a.machine->video.cursorHidden),
            std::tie(b.machine->video.cursorStart, b.machine->video.cursorEnd,
                     b.machine->video.cursorHidden));
}

}  // namespace render_test
