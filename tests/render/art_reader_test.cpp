// The reader of art apart from any screen: what it hands its sink for a
// file's bytes under the line rule, and where its pacing points lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/sequential_file.h"
#include "render/art_streams.h"
#include "support/temp_dir.h"
#include "viewer/render/reading/art_lines.h"
#include "viewer/render/reading/art_reader.h"
#include "viewer/render/screens/art_feed.h"

namespace {

// A sink that writes down what it is handed, as the bytes that would
// hand it the same again: runs and control bytes as they are, a sequence
// with its stored parameters, an Avatar code with its bytes.
struct RecordingSink {
  vorlan::ReaderState st;
  std::string out;

  bool text(std::string_view run, std::size_t) {
    out += run;
    return false;
  }
  bool control(std::uint8_t b) {
    out += static_cast<char>(b);
    return false;
  }
  bool sequence(std::uint8_t final, vorlan::SequenceParams& p) {
    out += "\x1b[";
    for (int i = 0; i < p.paramCount; ++i)
      out += (i ? ";" : "") + std::to_string(p.params[static_cast<std::size_t>(i)]);
    out += static_cast<char>(final);
    return false;
  }
  bool avatar(vorlan::AvatarCommand c, const std::uint8_t* args) {
    const auto code = static_cast<std::uint8_t>(c);
    if (c == vorlan::AvatarCommand::RepeatChar) {
      out += '\x19';
      out.append(reinterpret_cast<const char*>(args), 2);
      return false;
    }
    out += '\x16';
    out += static_cast<char>(code);
    out.append(reinterpret_cast<const char*>(args),
               static_cast<std::size_t>(vorlan::argumentBytes(c)));
    return false;
  }
  bool pattern(std::string_view p, int count) {
    out += "\x16\x19";
    out += static_cast<char>(p.size());
    out += p;
    out += static_cast<char>(count);
    return false;
  }
};

// What a file's bytes hand a sink, read in calls of at most `chunk`
// bytes: "|" marks a line end's pacing point, "/" a cut, "$" a Ctrl-Z.
std::string record(std::string_view bytes, bool avatarCodes = false, std::size_t chunk = SIZE_MAX) {
  RecordingSink s;
  s.st.avatarCodes = avatarCodes;
  vorlan::LineRule rule;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto r = vorlan::readTokens<vorlan::ReaderLane::Window>(
        s, s.st, &rule, bytes.substr(i, std::min(chunk, bytes.size() - i)));
    i += r.taken;
    if (r.stop == vorlan::ReadStop::LineEnd) s.out += '|';
    if (r.stop == vorlan::ReadStop::Cut) s.out += '/';
    if (r.stop == vorlan::ReadStop::End) {
      s.out += '$';
      break;
    }
  }
  vorlan::endTokens<vorlan::ReaderLane::Window>(s, s.st, rule);
  return s.out;
}

TEST(ArtReader, LineRule) {
  using std::string;
  struct Case {
    string input, want;
  } cases[] = {
      {"", ""},
      {"\x1a"
       "abc\r\n",
       "$"},
      // Nothing is added after the last line.
      {"abc", "abc"},
      {"abc\r\ndef\r\n", "abc|\r\ndef|\r\n"},
      // A CR alone returns to the first column; it starts no new line.
      {"abc\rdef", "abc|\rdef"},
      {"ab\r\r\n", "ab|\r|\r\n"},
      {"a\nb\r\nc", "a\nb|\r\nc"},
      {"a\n\rb\rc", "a\n\rb|\rc"},  // a CR right after a stray LF ends no line
      {string("a\0b\r\n\0", 6), "ab|\r\n"},
      {string("a\n\0\rb\r", 6), "a\n\rb|\r"},  // dropped zeros leave the LF before the CR
      {string("ab\r\0\ncd", 7), "ab|\r\ncd"},  // so they do between CR and LF
      {"ab\x1a"
       "cd\r\n",
       "ab$"},
      {"ab\r\x1a", "ab|\r$"},
      {"\r\n\r\n", "|\r\n|\r\n"},
      {"ab\n\r\n", "ab\n\r\n"},
      // A line of one character goes out with its line end.
      {"a\rbc\r", "a\r|bc|\r"},
      {"a\r\nbc\r\n", "a\r\n|bc|\r\n"},
      // The line rule applies inside sequences (a CR ends one unfinished);
      // their parameters come stored.
      {"\x1b[1;2H\x1b[0;1;33mx\x1b[5\r", "\x1b[1;2H\x1b[0;1;33mx|\r"},
      {string("\x1b[4\0;7m", 7), "\x1b[4;7m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record(c.input), c.want) << testing::PrintToString(c.input);
    // However the bytes come in calls (a line of one character then may
    // see its LF only after the pacing point).
    auto bytesFed = [](std::string t) {
      t.erase(std::remove(t.begin(), t.end(), '|'), t.end());
      return t;
    };
    for (std::size_t chunk : {1, 2, 3})
      EXPECT_EQ(bytesFed(record(c.input, false, chunk)), bytesFed(c.want))
          << testing::PrintToString(c.input);
  }
}

TEST(ArtReader, LongLinesHavePacingPointsAndNoLineEnd) {
  const std::size_t max = vorlan::kMaxArtLine;
  const std::string x(max, 'x');
  EXPECT_EQ(record(std::string(2 * max + 100, 'x')), x + "/" + x + "/" + std::string(100, 'x'));
  // A run of zeros (a device) still comes to pacing points.
  EXPECT_EQ(record(std::string(max, '\0') + "z"), "/z");
  // A cut right before the line end: the line ends once.
  EXPECT_EQ(record(std::string(max, 'y') + "\r\nz"), std::string(max, 'y') + "/|\r\nz");
}

// With Avatar codes on, a code's bytes go as stored, whatever the line rule
// would make of them; without, the same bytes follow the line rule alone.
TEST(ArtReader, AvatarCodesTakeTheirBytesAsStored) {
  const std::string nul(1, '\0');
  // ^Y x CR, ^V ^A 1Ah, ^V ^H 0 CR, ^Y 0 1Ah and a pattern of CR LF.
  const std::string file =
      "ab\x19x\r"
      "cd\r\n"
      "\x16\x01\x1a"
      "e\r\n"
      "\x16\x08" +
      nul + "\r\x19" + nul + "\x1a\x16\x19\x02\r\n\x03!";
  EXPECT_EQ(record(file, true),
            "ab\x19x\r"
            "cd|\r\n"
            "\x16\x01\x1a"
            "e|\r\n"
            "\x16\x08" +
                nul + "\r\x19" + nul + "\x1a\x16\x19\x02\r\n\x03!");
  EXPECT_EQ(record(file, false), "ab\x19x|\rcd|\r\n\x16\x01$");
  // A file ends as it ends, after a code or not.
  EXPECT_EQ(record("ab\x19x\x05", true), "ab\x19x\x05");
  EXPECT_EQ(record("\x19x\x05y", true), "\x19x\x05y");
}

// The reader cut anywhere, or fed byte by byte, hands over what it hands
// over in one go.
TEST(ArtReader, CutAnywhereReadsAlike) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 40; ++trial) {
    const std::string art = render_test::artStream(random, 20, true);
    const bool avatarCodes = trial % 3 != 2;
    const std::string whole = record(art, avatarCodes);
    EXPECT_EQ(record(art, avatarCodes, 1), whole) << testing::PrintToString(art);
    EXPECT_EQ(record(art, avatarCodes, 1 + random() % 40), whole) << testing::PrintToString(art);
    if (HasFailure()) return;
  }
}

// The one feeding loop reads a file across the ends of its read-ahead as it
// reads the same bytes in memory, and stops where the art ends.
TEST(ArtFeed, FileAndBytesFeedAlike) {
  std::mt19937 random(5);
  std::string content;
  for (int i = 0; content.size() < 2 * platform::SequentialFile::kReadAhead; ++i)
    content += render_test::artStream(random, 10, true);
  content.erase(std::remove(content.begin(), content.end(), '\x1a'), content.end());
  content += std::string(40000, 'q') + "\x1atrailer";
  vorlan_test::TempDir dir("art-feed");
  const auto path = dir.write("ART.AVT", content);
  platform::DiskState disk;
  platform::SequentialFile file;
  std::string error;
  ASSERT_TRUE(file.open(disk, path.string(), error)) << error;
  render_test::Rig fromFile, fromBytes;
  vorlan::ArtLineReader a = vorlan::artLinesFromFile(file);
  vorlan::ArtLineReader b = vorlan::artLinesFromBytes(content);
  int pointsA = 0, pointsB = 0;
  EXPECT_EQ(vorlan::feedArt(fromFile.engine, a, vorlan::kWindowArt,
                            [&](vorlan::ReadStop) { return ++pointsA > 0; }),
            vorlan::FeedEnd::Ended);
  vorlan::feedArt(fromBytes.engine, b, vorlan::kWindowArt,
                  [&](vorlan::ReadStop) { return ++pointsB > 0; });
  render_test::expectSameEngines(fromFile, fromBytes, "(the file)");
  EXPECT_EQ(pointsA, pointsB);
  EXPECT_EQ(a.pos, content.size() - 7);

  // Stopped at a pacing point, the reading goes no further.
  vorlan::ArtLineReader c = vorlan::artLinesFromBytes("ab\r\ncd\r\n");
  render_test::Rig stopped;
  EXPECT_EQ(vorlan::feedArt(stopped.engine, c, vorlan::kWindowArt,
                            [](vorlan::ReadStop) { return false; }),
            vorlan::FeedEnd::Stopped);
  EXPECT_EQ(stopped.text(1), "ab");
  EXPECT_EQ(stopped.col(), 3);  // the line end of a stopped line is not fed
}

// Art as ANSI.SYS drew it, on the 24-row window of the 25-line view.
void feedFile(render_test::Rig& rig, const std::string& file) {
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(file);
  vorlan::feedArt(rig.engine, reader);
}

TEST(ArtFeed, ALoneCarriageReturnRedrawsTheLineInPlace) {
  // A progress line on the bottom row, redrawn with a CR alone.
  std::string screen;
  for (int r = 1; r <= 23; ++r) screen += "line " + std::to_string(r) + "\r\n";
  screen += "\x1b[1;32mLoading  10%\rLoading  50%\rLoading 100%\x1b[0m\r\n";
  render_test::Rig rig;
  feedFile(rig, screen);
  EXPECT_EQ(rig.text(1), "line 2");  // only the closing CR LF scrolls, once
  EXPECT_EQ(rig.text(23), "Loading 100%");
  EXPECT_EQ(rig.line(), 24);
}

TEST(ArtFeed, NothingIsAddedAfterTheLastLine) {
  // A full screen whose last row ends without CR LF keeps its top row.
  std::string screen;
  for (int r = 1; r <= 24; ++r)
    screen += "\x1b[44mrow " + std::to_string(r) + (r < 24 ? "\r\n" : "");
  render_test::Rig rig;
  feedFile(rig, screen + "\x1a" + "SAUCE00");
  EXPECT_EQ(rig.text(1), "row 1");
  EXPECT_EQ(rig.text(24), "row 24");
  EXPECT_EQ(rig.col(), 7);
}

TEST(ArtFeed, TheOverviewDropsZeroBytesAsTheTextViewsDo) {
  render_test::Rig rig;
  const std::string art("a\0\0b\0\x1b[3\0C", 11);
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
  reader.rule.linesAtCr = false;
  reader.rule.pacingBytes = 1;
  int points = 0;
  vorlan::feedArt(rig.engine, reader, vorlan::kOverviewArt, [&](vorlan::ReadStop) {
    ++points;
    return true;
  });
  EXPECT_EQ(rig.engine.mini.miniCol, 6);  // a, b, then three columns on
  EXPECT_EQ(points, 11);                  // every byte is a pacing point
}

}  // namespace
