#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/sequential_file.h"
#include "render/art_streams.h"
#include "support/temp_dir.h"
#include "viewer/render/art_feed.h"
#include "viewer/render/art_lines.h"

namespace {

struct Piece {
  std::string text;
  bool cut = false;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << '"' << p.text.size() << " bytes" << (p.cut ? ", cut" : "") << '"';
}

std::vector<Piece> readAll(vorlan::ArtLineReader reader) {
  std::vector<Piece> out;
  std::string_view line;
  while (vorlan::readArtLine(reader, line)) out.push_back({std::string(line), reader.cut});
  return out;
}

std::vector<Piece> lines(std::initializer_list<std::string> texts) {
  std::vector<Piece> out;
  for (const auto& t : texts) out.push_back({t, false});
  return out;
}

TEST(ArtLines, LineRule) {
  using std::string;
  struct Case {
    string input;
    std::vector<Piece> want;
  } cases[] = {
      {"", {}},
      {"\x1a"
       "abc\r\n",
       {}},
      {"abc", lines({"abc"})},
      {"abc\r\ndef\r\n", lines({"abc", "def"})},
      {"abc\rdef", lines({"abc", "def"})},
      {"a\nb\r\nc", lines({"a\nb", "c"})},
      {"a\n\rb\rc", lines({"a\n\rb", "c"})},  // a CR right after a stray LF stays
      {string("a\0b\r\n\0", 6), lines({"ab"})},
      {"ab\x1a"
       "cd\r\n",
       lines({"ab"})},
      {"\r\n\r\n", lines({"", ""})},
      {"ab\r\r\n", lines({"ab", ""})},
      {"ab\n\r\n", lines({"ab\n\r\n"})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readAll(vorlan::artLinesFromBytes(c.input)), c.want)
        << testing::PrintToString(c.input);
}

TEST(ArtLines, LongLinesComeInBoundedPieces) {
  const std::size_t max = vorlan::kMaxArtLine;
  std::string noBreaks(2 * max + 100, 'x');
  EXPECT_EQ(readAll(vorlan::artLinesFromBytes(noBreaks)),
            (std::vector<Piece>{{std::string(max, 'x'), true},
                                {std::string(max, 'x'), true},
                                {std::string(100, 'x'), false}}));
  // A piece that ends right before the line end: the end comes as an empty,
  // uncut piece, so the caller still ends the line once.
  EXPECT_EQ(readAll(vorlan::artLinesFromBytes(std::string(max, 'y') + "\r\nz")),
            (std::vector<Piece>{{std::string(max, 'y'), true}, {"", false}, {"z", false}}));
}

// With Avatar codes the reader hands a piece out after each ^V and ^Y, and
// the caller takes the command's bytes as stored; the art ends where the
// reader is told it does.
TEST(ArtLines, AvatarCodesAndTheEndOfTheArt) {
  std::string file(
      "ab\x19x\x0d"
      "cd\r\n\x16\x01\x00\x1a"
      "e\r\nSAUCE",
      21);
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(file);
  reader.avatarCodes = true;
  reader.end = file.size() - 5;
  std::string_view line;
  ASSERT_TRUE(vorlan::readArtLine(reader, line));
  EXPECT_EQ(line, "ab\x19");
  EXPECT_TRUE(reader.atLead);
  EXPECT_EQ(vorlan::readStoredByte(reader), 'x');
  EXPECT_EQ(vorlan::readStoredByte(reader), 0x0D);
  ASSERT_TRUE(vorlan::readArtLine(reader, line));
  EXPECT_EQ(line, "cd");
  EXPECT_FALSE(reader.atLead || reader.cut);
  ASSERT_TRUE(vorlan::readArtLine(reader, line));
  EXPECT_EQ(line, "\x16");
  for (int stored : {0x01, 0x00, 0x1A}) EXPECT_EQ(vorlan::readStoredByte(reader), stored);
  ASSERT_TRUE(vorlan::readArtLine(reader, line));
  EXPECT_EQ(line, "e");
  EXPECT_FALSE(vorlan::readArtLine(reader, line));  // SAUCE lies past the end
  EXPECT_EQ(vorlan::readStoredByte(reader), -1);

  // Without Avatar codes the same bytes follow the line rule alone.
  reader = vorlan::artLinesFromBytes(file);
  EXPECT_EQ(readAll(reader), lines({"ab\x19x", "cd", std::string("\x16\x01", 2)}));
}

TEST(ArtLines, FileAndBytesReadAlike) {
  std::string content;
  // Lines across the ends of the read-ahead, more than once.
  for (int i = 0; content.size() < 2 * platform::SequentialFile::kReadAhead; ++i)
    content += "line " + std::to_string(i) + (i % 7 ? "\r\n" : "\n\r\r");
  content += std::string(40000, 'q') + "\x1atrailer";
  vorlan_test::TempDir dir("art-lines");
  auto path = dir.write("ART.ANS", content);
  platform::DiskState disk;
  platform::SequentialFile file;
  std::string error;
  ASSERT_TRUE(file.open(disk, path.string(), error)) << error;
  auto fromFile = readAll(vorlan::artLinesFromFile(file));
  EXPECT_EQ(fromFile, readAll(vorlan::artLinesFromBytes(content)));
  EXPECT_GT(fromFile.size(), 5000u);
}

// Art fed piece by piece, as the viewer reads it (without its keys): every
// line cut at ^V and ^Y, the codes' bytes as stored.
void feedPieceByPiece(vorlan::Engine& e, vorlan::ArtLineReader& reader) {
  std::string_view line;
  for (;;) {
    vorlan::feedStoredBytes(e, reader);
    if (!vorlan::readArtLine(reader, line)) break;
    vorlan::feedText(e, line);
    if (!reader.cut && !reader.atLead) vorlan::feedText(e, "\r\n");
  }
}

// feedArt hands whole lines over where it can; it must draw what the pieces
// draw, whatever the line rule meets (zeros, LF CR, a Ctrl-Z, line ends in
// Avatar arguments, the end of the art, the end of the read-ahead).
TEST(ArtFeed, WholeLinesDrawAsThePiecesDo) {
  std::mt19937 random(77);
  std::string big;
  for (int trial = 0; trial < 120; ++trial) {
    const std::string art = render_test::artStream(random, 30, true);
    big += art;
    const bool avatarCodes = trial % 3 != 2;
    render_test::Rig pieces, whole;
    vorlan::ArtLineReader a = vorlan::artLinesFromBytes(art), b = a;
    a.avatarCodes = b.avatarCodes = pieces.engine.interpreter.avatarCodes =
        whole.engine.interpreter.avatarCodes = avatarCodes;
    if (trial % 5 == 0) a.end = b.end = random() % (art.size() + 1);
    feedPieceByPiece(pieces.engine, a);
    vorlan::feedArt(whole.engine, b);
    render_test::expectSameEngines(whole, pieces, art);
    if (HasFailure()) return;
  }

  // Through a file, whose lines run across the ends of its read-ahead.
  while (big.size() < 2 * platform::SequentialFile::kReadAhead + 8000)
    big += render_test::artStream(random, 30, true);
  big.erase(std::remove(big.begin(), big.end(), '\x1a'), big.end());
  vorlan_test::TempDir dir("art-feed");
  const auto path = dir.write("ART.AVT", big);
  platform::DiskState disk;
  platform::SequentialFile fileA, fileB;
  std::string error;
  ASSERT_TRUE(fileA.open(disk, path.string(), error) && fileB.open(disk, path.string(), error));
  render_test::Rig pieces, whole;
  vorlan::ArtLineReader a = vorlan::artLinesFromFile(fileA), b = vorlan::artLinesFromFile(fileB);
  a.avatarCodes = b.avatarCodes = true;
  feedPieceByPiece(pieces.engine, a);
  vorlan::feedArt(whole.engine, b);
  render_test::expectSameEngines(whole, pieces, "(the file)");
}

}  // namespace
