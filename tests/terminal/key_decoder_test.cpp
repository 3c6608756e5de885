// The key decoder against byte sequences recorded from xterm, tmux and the
// Linux console, fed whole and split at every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace {

using platform::BiosKey;
using platform::KeyDecoder;
using platform::TerminalInput;
namespace scan = platform::scan;

constexpr std::int64_t kMs = 1'000'000;

std::string describe(const std::vector<TerminalInput>& ins) {
  std::string s;
  for (const auto& in : ins) {
    if (!s.empty()) s += ' ';
    if (in.kind == TerminalInput::Kind::Mouse)
      s += "mouse(" + std::to_string(in.col) + "," + std::to_string(in.row) + "," +
           std::to_string(in.buttons) + ")";
    else if (in.kind == TerminalInput::Kind::Wheel)
      s += "wheel(" + std::to_string(in.clicks) + ")";
    else
      s += std::to_string(in.key.ascii) + ":" + std::to_string(in.key.scan);
  }
  return s;
}

std::string key(BiosKey k) { return std::to_string(k.ascii) + ":" + std::to_string(k.scan); }
std::string ext(std::uint8_t s) { return key({0, s}); }

// Everything the decoder makes of `bytes` once the Esc wait is over.
std::string decodeAll(const std::string& bytes) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  d.feed(bytes, 0, out);
  d.flush(100 * kMs, out);
  return describe(out);
}

std::string decodeBytewise(const std::string& bytes) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  for (char c : bytes) d.feed(std::string(1, c), 0, out);  // all within the Esc wait
  d.flush(100 * kMs, out);
  return describe(out);
}

struct Recorded {
  const char* terminal;
  std::string bytes;
  std::string expected;
};

const std::vector<Recorded>& recordings() {
  static const std::vector<Recorded> table = {
      // xterm (normal cursor mode, then application cursor mode)
      {"xterm Up", "\x1b[A", ext(scan::Up)},
      {"xterm Down", "\x1b[B", ext(scan::Down)},
      {"xterm Right", "\x1b[C", ext(scan::Right)},
      {"xterm Left", "\x1b[D", ext(scan::Left)},
      {"xterm Home", "\x1b[H", ext(scan::Home)},
      {"xterm End", "\x1b[F", ext(scan::End)},
      {"xterm app Up", "\x1bOA", ext(scan::Up)},
      {"xterm app Home", "\x1bOH", ext(scan::Home)},
      {"xterm F1", "\x1bOP", ext(scan::F1)},
      {"xterm F4", "\x1bOS", ext(scan::F4)},
      {"xterm F5", "\x1b[15~", ext(scan::F5)},
      {"xterm F6", "\x1b[17~", ext(scan::F6)},
      {"xterm F8", "\x1b[19~", ext(scan::F8)},
      {"xterm F10", "\x1b[21~", ext(scan::F10)},
      {"xterm Shift-F1", "\x1b[1;2P", ext(scan::F1)},
      {"xterm Ctrl-Up", "\x1b[1;5A", ext(scan::Up)},
      {"xterm Insert", "\x1b[2~", ext(scan::Insert)},
      {"xterm Delete", "\x1b[3~", ext(scan::Delete)},
      {"xterm PgUp", "\x1b[5~", ext(scan::PgUp)},
      {"xterm PgDn", "\x1b[6~", ext(scan::PgDn)},
      {"xterm keypad Enter", "\x1bOM", key({13, scan::Enter})},
      {"xterm Shift-Tab", "\x1b[Z", ext(scan::Tab)},
      // tmux (screen/tmux terminfo)
      {"tmux Home", "\x1b[1~", ext(scan::Home)},
      {"tmux End", "\x1b[4~", ext(scan::End)},
      {"tmux F1", "\x1bOP", ext(scan::F1)},
      {"tmux F2", "\x1bOQ", ext(scan::F2)},
      {"tmux F3", "\x1bOR", ext(scan::F3)},
      {"tmux F7", "\x1b[18~", ext(scan::F7)},
      {"tmux F12", "\x1b[24~", ext(0x86)},
      // Linux console
      {"linux F1", "\x1b[[A", ext(scan::F1)},
      {"linux F3", "\x1b[[C", ext(scan::F3)},
      {"linux F5", "\x1b[[E", ext(scan::F5)},
      {"linux Home", "\x1b[1~", ext(scan::Home)},
      {"linux End", "\x1b[4~", ext(scan::End)},
      // rxvt
      {"rxvt Home", "\x1b[7~", ext(scan::Home)},
      {"rxvt End", "\x1b[8~", ext(scan::End)},
      {"rxvt F1", "\x1b[11~", ext(scan::F1)},
      // plain bytes
      {"Enter", "\r", key({13, scan::Enter})},
      {"Backspace (DEL)", "\x7f", key({8, scan::Backspace})},
      {"Backspace (BS)", "\x08", key({8, scan::Backspace})},
      {"Tab", "\t", key({9, scan::Tab})},
      {"Space", " ", key({32, scan::Space})},
      {"letters", "aZ", key({'a', 30}) + " " + key({'Z', 44})},
      {"plus and minus", "+-", key({'+', 13}) + " " + key({'-', 12})},
      {"Ctrl-C", "\x03", key({3, 46})},
      {"Alt-x", "\x1bx", ext(45)},
      {"Alt-1",
       "\x1b"
       "1",
       ext(0x78)},
      // typed UTF-8 becomes CP437
      {"e acute", "\xc3\xa9", key({0x82, 0})},
      {"pound sign", "\xc2\xa3", key({0x9C, 0})},
      {"shaded block", "\xe2\x96\x92", key({0xB1, 0})},
      {"no CP437 form", "\xe2\x82\xac", ""},
      // mouse, SGR reports
      {"left press", "\x1b[<0;10;22M", "mouse(9,21,1)"},
      {"left press and release", "\x1b[<0;10;22M\x1b[<0;10;22m", "mouse(9,21,1) mouse(9,21,0)"},
      {"right press", "\x1b[<2;1;1M", "mouse(0,0,2)"},
      {"move, nothing held", "\x1b[<35;80;25M", "mouse(79,24,0)"},
      {"drag with left", "\x1b[<0;5;5M\x1b[<32;6;5M", "mouse(4,4,1) mouse(5,4,1)"},
      {"wheel away", "\x1b[<64;5;5M", "wheel(1)"},
      {"wheel towards with Ctrl", "\x1b[<81;5;5M", "wheel(-1)"},
      {"wheel sideways", "\x1b[<66;5;5M\x1b[<67;5;5M", ""},
      {"wheel while the left button is held", "\x1b[<0;5;5M\x1b[<65;5;5M\x1b[<0;5;5m",
       "mouse(4,4,1) wheel(-1) mouse(4,4,0)"},
      {"back button", "\x1b[<128;5;5M\x1b[<128;5;5m", ""},
      // what is not a key is dropped
      {"focus in", "\x1b[I", ""},
      {"unknown CSI", "\x1b[99x", ""},
      {"unknown tilde", "\x1b[99~", ""},
      {"broken mouse report", "\x1b[<0;5M", ""},
      {"NUL", std::string(1, '\0'), ""},
      {"stray continuation byte",
       "\x80"
       "a",
       key({'a', 30})},
      {"sequence cut by a control", "\x1b[1\x03", key({3, 46})},
  };
  return table;
}

TEST(KeyDecoder, RecordedSequencesWholeAndSplitAtEveryByte) {
  for (const auto& r : recordings()) {
    EXPECT_EQ(decodeAll(r.bytes), r.expected) << r.terminal;
    EXPECT_EQ(decodeBytewise(r.bytes), r.expected) << r.terminal << " (byte by byte)";
  }
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(decodeAll("\x1b[A\x1b[Bq\r\x1bOP"), ext(scan::Up) + " " + ext(scan::Down) + " " +
                                                    key({'q', 16}) + " " + key({13, scan::Enter}) +
                                                    " " + ext(scan::F1));
}

TEST(KeyDecoder, LoneEscWaitsBrieflyThenCounts) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  d.feed("\x1b", 0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending());
  d.flush(10 * kMs, out);
  EXPECT_TRUE(out.empty()) << "the rest of a sequence may still come";
  d.flush(platform::kLoneEscNanos, out);
  EXPECT_EQ(describe(out), key({27, scan::Esc}));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, SequenceArrivingWithinTheWaitIsOneKey) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  d.feed("\x1b", 0, out);
  d.feed("[", 5 * kMs, out);
  d.flush(20 * kMs, out);
  d.feed("B", 25 * kMs, out);
  EXPECT_EQ(describe(out), ext(scan::Down));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, WaitRunsFromTheFirstByteOfTheUnfinishedSequence) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  d.feed("a\x1b", 0, out);
  d.feed("[", 20 * kMs, out);
  EXPECT_EQ(d.deadline(), platform::kLoneEscNanos);
  d.flush(platform::kLoneEscNanos, out);
  // Typed by hand, slowly: Esc and then the bracket.
  EXPECT_EQ(describe(out), key({'a', 30}) + " " + key({27, scan::Esc}) + " " + key({'[', 26}));
}

TEST(KeyDecoder, EscEscIsTwoEscKeys) {
  EXPECT_EQ(decodeAll("\x1b\x1b"), key({27, scan::Esc}) + " " + key({27, scan::Esc}));
}

TEST(KeyDecoder, OverlongSequenceIsDroppedAndDecodingGoesOn) {
  std::string junk = "\x1b[" + std::string(100, '1') + "~x";
  EXPECT_EQ(decodeAll(junk), key({'x', 45}));
  EXPECT_EQ(decodeBytewise(junk), key({'x', 45}));
}

}  // namespace
