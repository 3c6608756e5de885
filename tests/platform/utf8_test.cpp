#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

// One rule for every road in from the host: well-formed characters only.
TEST(Utf8, OnlyWellFormedCharactersDecode) {
  struct Case {
    const char* text;
    char32_t code;
    std::size_t length;  // 1 with valid false: a stray byte; 0: more may come
    bool valid;
  } cases[] = {
      {"A", 'A', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE2\x96\x91", 0x2591, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\xC0\xAF", 0, 1, false},          // '/' in an overlong form
      {"\xC1\xBF", 0, 1, false},          // overlong
      {"\xE0\x80\xAF", 0, 1, false},      // overlong
      {"\xF0\x80\x80\xAF", 0, 1, false},  // overlong
      {"\xED\xA0\x80", 0, 1, false},      // a surrogate half
      {"\xF4\x90\x80\x80", 0, 1, false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 1, false},
      {"\x80", 0, 1, false},
      {"\xFF", 0, 1, false},
      {"\xE2\x41\x41", 0, 1, false},  // a lead without its continuation
      {"\xE2\x96", 0, 0, false},      // cut short: the rest may still come
      {"\xF0\x9F\x98", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const Utf8Char got = decodeUtf8(c.text);
    EXPECT_EQ(got.valid, c.valid);
    EXPECT_EQ(got.length, c.length);
    if (c.valid) {
      EXPECT_EQ(got.code, c.code);
    }
    EXPECT_EQ(isUtf8(c.text), c.valid);
  }
  EXPECT_TRUE(isUtf8(""));
  EXPECT_FALSE(isUtf8("ok\xC3"));
}

TEST(Utf8, HostNamesBecomeCp437ByTheSameRule) {
  struct Case {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9.ANS", "\x82t\x82.ANS"},
      {"..\xC0\xAF"
       "X",
       "..??X"},                // an overlong '/' stays no separator
      {"\xE0\x80\x80", "???"},  // nor becomes a NUL
      {"A\xE2\x96", "A??"},     // cut short at the end
      {"\xE2\x82\xAC", "?"},    // no CP437 form
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

// What a terminal is given of a host name: printable text as it is, no
// byte that could start or end a control sequence.
TEST(Utf8, NamesAreMadeVisibleForTheTerminal) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"LOGO.ANS", "LOGO.ANS"},
      {"\xC3\xA9t\xC3\xA9 \xE6\x97\xA5", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5"},  // UTF-8 stays
      {"A\x1B[2JB", "A\u2190[2JB"},                                          // ESC
      {"\x07\x7F\t", "\u2022\u2302\u25CB"},                                  // BEL, DEL, TAB
      {"\xC2\x9B"
       "1m",
       "?1m"},  // C1 CSI
      {"\x9B"
       "1m",
       "?1m"},  // a raw CSI byte
  };
  for (const Case& c : cases) EXPECT_EQ(visibleOnTerminal(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace platform
