#include "generator/console.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "scripted_machine.h"
#include "support/test_machine.h"

namespace {

using generator_test::ScriptedMachine;
using vorlan_test::cellAttr;
using vorlan_test::cellChar;
using vorlan_test::screenRow;

TEST(GeneratorConsole, ColoursBecomeAttributesWithBlinkAsPlusSixteen) {
  struct Case {
    int foreground, background, attribute;
  } cases[] = {{7, 0, 0x07},  {15, 1, 0x1F}, {1, 7, 0x71},
               {28, 0, 0x8C}, {10, 0, 0x0A}, {31, 7, 0xFF}};
  ScriptedMachine s("");
  for (const Case& c : cases) {
    generator::setColours(s.console, c.foreground, c.background);
    EXPECT_EQ(generator::currentAttribute(s.console), c.attribute)
        << c.foreground << "," << c.background;
  }
}

TEST(GeneratorConsole, ClearFillsWithCurrentBackgroundAndHomesCursor) {
  ScriptedMachine s("");
  generator::setColours(s.console, 14, 4);
  generator::locate(s.console, 12, 40);
  generator::clearScreen(s.console);
  EXPECT_EQ(cellAttr(s.m(), 1, 1), 0x4E);
  EXPECT_EQ(cellAttr(s.m(), 25, 80), 0x4E);
  EXPECT_EQ(cellChar(s.m(), 13, 7), ' ');
  EXPECT_EQ(generator::cursorRow(s.console), 1);
  EXPECT_EQ(generator::cursorColumn(s.console), 1);
}

TEST(GeneratorConsole, PrintKeepsColumnOrEndsLineAndWritesControlBytesAsGlyphs) {
  ScriptedMachine s("");
  generator::locate(s.console, 3, 78);
  generator::setColour(s.console, 12);
  generator::print(s.console, std::string("\x10\r\n\0", 4));
  // Four glyphs from column 78: the row is full after three, the fourth wraps.
  EXPECT_EQ(cellChar(s.m(), 3, 78), 0x10);
  EXPECT_EQ(cellChar(s.m(), 3, 79), '\r');
  EXPECT_EQ(cellChar(s.m(), 3, 80), '\n');
  EXPECT_EQ(cellChar(s.m(), 4, 1), 0);
  EXPECT_EQ(cellAttr(s.m(), 4, 1), 12);
  EXPECT_EQ(generator::cursorRow(s.console), 4);
  EXPECT_EQ(generator::cursorColumn(s.console), 2);

  generator::locate(s.console, 9, 2);
  generator::printLine(s.console, "ab");
  EXPECT_EQ(generator::cursorRow(s.console), 10);
  EXPECT_EQ(generator::cursorColumn(s.console), 1);
}

TEST(GeneratorConsole, LineEndOnTheBottomRowScrollsTheScreen) {
  ScriptedMachine s("");
  generator::locate(s.console, 1, 1);
  generator::print(s.console, "top");
  generator::locate(s.console, 25, 1);
  generator::printLine(s.console, "bottom");
  EXPECT_EQ(screenRow(s.m(), 24).substr(0, 6), "bottom");
  EXPECT_EQ(screenRow(s.m(), 1).substr(0, 3), "   ");
  EXPECT_EQ(generator::cursorRow(s.console), 25);
}

TEST(GeneratorConsole, KeysReadAsTextWithExtendedKeysAsNulAndScanCode) {
  ScriptedMachine s("key a\nkey F1\nkey Enter\n");
  std::string key;
  while (key.empty()) key = generator::readKeyNoWait(s.console);
  EXPECT_EQ(key, "a");
  key.clear();
  while (key.empty()) key = generator::readKeyNoWait(s.console);
  EXPECT_EQ(key, std::string("\0\x3b", 2));
  EXPECT_EQ(generator::waitKeyChar(s.console), "\r");
}

TEST(GeneratorConsole, LineInputEchoesAndEditsWithBackspaceAndEsc) {
  ScriptedMachine s(
      "type abc\nkey Backspace\nkey F1\ntype d\nkey Enter\n"
      "type wrong\nkey Esc\ntype right\nkey Enter\n"
      "key Backspace\ntype 1234567\nkey Enter\n");
  generator::setColour(s.console, 13);
  EXPECT_EQ(generator::lineInput(s.console, "Handle: ", 60), "abd");
  EXPECT_EQ(screenRow(s.m(), 1).substr(0, 12), "Handle: abd ");
  EXPECT_EQ(cellAttr(s.m(), 1, 9), 13);
  EXPECT_EQ(generator::cursorRow(s.console), 2);
  EXPECT_EQ(generator::lineInput(s.console, "> ", 60), "right");
  EXPECT_EQ(screenRow(s.m(), 2).substr(0, 10), "> right   ");
  // Backspace on an empty line leaves the prompt alone; the limit holds.
  EXPECT_EQ(generator::lineInput(s.console, "> ", 5), "12345");
  EXPECT_EQ(screenRow(s.m(), 3).substr(0, 9), "> 12345  ");
}

}  // namespace
