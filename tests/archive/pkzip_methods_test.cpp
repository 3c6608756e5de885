// The PKZIP 1.x decoders: the three archives PKZIP-era tools made, streams
// written here for the variants those do not show (reduce factors 1 to 3,
// implode with 4 KB window or two trees, shrink's partial clear), and broken
// streams, which must end in an error.
#include "platform/archive/pkzip_methods.h"

#include <zip.h>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/archive.h"

namespace {

using platform::DecodeResult;

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Bits written lowest first, as the decoders read them.
struct BitWriter {
  std::string bytes;
  int used = 8;
  void put(unsigned value, int count) {  // value's bits, lowest first
    for (int i = 0; i < count; ++i) {
      if (used == 8) {
        bytes += '\0';
        used = 0;
      }
      bytes.back() = static_cast<char>(bytes.back() | (((value >> i) & 1) << used++));
    }
  }
  void putCode(unsigned code, int length) {  // a Shannon-Fano code, highest bit first
    for (int i = length - 1; i >= 0; --i) put((code >> i) & 1, 1);
  }
};

// A literal byte (length 0) or a match of length bytes, distance back.
struct Token {
  char literal = 0;
  unsigned length = 0;
  unsigned distance = 0;
};

std::vector<Token> literals(const std::string& text) {
  std::vector<Token> tokens;
  for (char c : text) tokens.push_back({c, 0, 0});
  return tokens;
}

// What tokens stand for: bytes before the start read as zeros.
std::string expand(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (t.length == 0) out += t.literal;
    for (unsigned i = 0; i < t.length; ++i) {
      out += t.distance <= out.size() ? out[out.size() - t.distance] : '\0';
    }
  }
  return out;
}

// Reduced data with every follower set empty, so each byte of the DLE layer
// is written as 8 plain bits: DLE (144) starts a match, DLE 0 is 144 itself.
std::string reduce(const std::vector<Token>& tokens, int factor) {
  BitWriter w;
  for (int set = 0; set < 256; ++set) w.put(0, 6);
  const unsigned mask = 0x7Fu >> (factor - 1);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      w.put(static_cast<unsigned char>(t.literal), 8);
      if (static_cast<unsigned char>(t.literal) == 144) w.put(0, 8);
      continue;
    }
    unsigned length = t.length - 3;
    unsigned high = (t.distance - 1) >> 8;
    unsigned code = (high << (8 - factor)) | std::min(length, mask);
    EXPECT_NE(code, 0u) << "a match the method cannot write";
    w.put(144, 8);
    w.put(code, 8);
    if (length >= mask) w.put(length - mask, 8);
    w.put((t.distance - 1) & 0xFF, 8);
  }
  return w.bytes;
}

// Imploded data whose trees give every value the same bit length (6 for the
// 64 lengths and distances, 8 for the 256 literals); PKZIP's rule then makes
// value v's code (number of values - 1 - v).
std::string implode(const std::vector<Token>& tokens, unsigned flags) {
  const bool bigWindow = flags & 2;
  const bool literalTree = flags & 4;
  std::string trees;
  if (literalTree) trees += std::string(1, 15) + std::string(16, '\xF7');
  for (int tree = 0; tree < 2; ++tree) trees += std::string(1, 3) + std::string(4, '\xF5');
  BitWriter w;
  const int lowBits = bigWindow ? 7 : 6;
  const unsigned minimum = literalTree ? 3 : 2;
  for (const Token& t : tokens) {
    if (t.length == 0) {
      w.put(1, 1);
      auto byte = static_cast<unsigned char>(t.literal);
      if (literalTree) {
        w.putCode(255 - byte, 8);
      } else {
        w.put(byte, 8);
      }
      continue;
    }
    w.put(0, 1);
    w.put((t.distance - 1) & ((1u << lowBits) - 1), lowBits);
    w.putCode(63 - ((t.distance - 1) >> lowBits), 6);
    unsigned length = t.length - minimum;
    w.putCode(63 - std::min(length, 63u), 6);
    if (length >= 63) w.put(length - 63, 8);
  }
  return trees + w.bytes;
}

std::string shrink(const std::vector<std::pair<unsigned, int>>& codes) {
  BitWriter w;
  for (auto [code, width] : codes) w.put(code, width);
  return w.bytes;
}

TEST(PkzipArchives, EachLegacyMethodReadsTheTextWhole) {
  const std::string expected = archive_test::legacyFixture("first.txt");
  for (const char* name : {"shrink.zip", "reduce.zip", "implode.zip"}) {
    std::string error;
    auto archive = platform::openArchive(
        std::string(VORLAN_SOURCE_DIR) + "/tests/data/legacy-zip/" + name, error);
    ASSERT_TRUE(archive) << name << ": " << error;
    ASSERT_EQ(archive->entries.size(), 1u);
    platform::EntryData data;
    ASSERT_TRUE(
        platform::readEntry(*archive, archive->entries[0], platform::kDefaultEntryCap, data, error))
        << name << ": " << error;
    EXPECT_EQ(data.bytes, expected) << name;
    EXPECT_FALSE(data.cut);

    // Cut at the cap: the first bytes, and no CRC to hold them against.
    ASSERT_TRUE(platform::readEntry(*archive, archive->entries[0], 100, data, error)) << name;
    EXPECT_EQ(data.bytes, expected.substr(0, 100)) << name;
    EXPECT_TRUE(data.cut);
  }
}

TEST(PkzipArchives, AWrongCrcOrAnEncryptionFlagIsReportedByName) {
  std::string bytes = archive_test::legacyFixture("implode.zip");
  std::string badCrc = bytes;
  archive_test::patchZipHeaders(badCrc, 14, 16, 4, 0x12345678);
  std::string encrypted = bytes;
  archive_test::patchZipHeaders(encrypted, 6, 8, 2, 0x07);  // implode flags + encrypted
  struct Case {
    std::string bytes;
    std::string error;
  };
  for (const Case& c : {Case{badCrc, "first.txt is damaged (CRC check failed)"},
                        Case{encrypted, "first.txt is encrypted"}}) {
    std::string error;
    auto archive = platform::openArchiveBytes(c.bytes, error);
    ASSERT_TRUE(archive) << error;
    platform::EntryData data;
    EXPECT_FALSE(platform::readEntry(*archive, archive->entries[0], platform::kDefaultEntryCap,
                                     data, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(data.bytes.empty());
  }
}

// The raw stream of a fixture's only entry, as libzip hands it out.
std::string rawStream(const std::string& fixture) {
  std::string bytes = archive_test::legacyFixture(fixture);
  zip_error_t error;
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_stat_t stat;
  zip_stat_index(zip, 0, 0, &stat);
  std::string raw(stat.comp_size, '\0');
  zip_file_t* file = zip_fopen_index(zip, 0, ZIP_FL_COMPRESSED);
  zip_fread(file, raw.data(), raw.size());
  zip_fclose(file);
  zip_discard(zip);
  return raw;
}

DecodeResult decodeFixture(const std::string& fixture, const std::string& raw, std::string& out) {
  if (fixture == "shrink.zip") return platform::unshrink(bytesOf(raw), 1092, out);
  if (fixture == "reduce.zip") return platform::unreduce(bytesOf(raw), 4, 1092, out);
  return platform::explode(bytesOf(raw), 6, 1092, out);
}

TEST(PkzipDecoders, AStreamCutShortEndsInAnError) {
  for (const char* fixture : {"shrink.zip", "reduce.zip", "implode.zip"}) {
    std::string raw = rawStream(fixture);
    std::string out;
    ASSERT_EQ(decodeFixture(fixture, raw, out), DecodeResult::kOk) << fixture;
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{10}, raw.size() / 2}) {
      EXPECT_NE(decodeFixture(fixture, raw.substr(0, keep), out), DecodeResult::kOk)
          << fixture << " cut to " << keep;
      EXPECT_LT(out.size(), 1092u);
    }
  }
}

TEST(PkzipDecoders, ReduceWithEachCompressionFactor) {
  for (int factor = 1; factor <= 4; ++factor) {
    const unsigned farthest = 256u << factor;
    std::vector<Token> tokens = literals("\x90 DLE is a byte too, ABCABC");
    tokens.push_back({0, 10, 300});                               // partly before the start: zeros
    tokens.push_back({0, 4, 3});                                  // a short match
    tokens.push_back({0, 3 + (0x7Fu >> (factor - 1)) + 200, 7});  // with a length byte
    std::vector<Token> far = literals(std::string(farthest, 'x'));
    tokens.insert(tokens.end(), far.begin(), far.end());
    tokens.push_back({0, 5, farthest});
    std::string expected = expand(tokens);
    std::string out;
    EXPECT_EQ(platform::unreduce(bytesOf(reduce(tokens, factor)), factor, expected.size(), out),
              DecodeResult::kOk)
        << "factor " << factor;
    EXPECT_EQ(out, expected) << "factor " << factor;
  }
}

TEST(PkzipDecoders, ImplodeWithEitherWindowAndTwoOrThreeTrees) {
  for (unsigned flags : {0u, 2u, 4u, 6u}) {
    const unsigned window = (flags & 2) ? 8192 : 4096;
    const unsigned minimum = (flags & 4) ? 3 : 2;
    std::vector<Token> tokens = literals("ABAB");
    tokens.push_back({0, 20, 2000});          // partly before the start: zeros
    tokens.push_back({0, minimum, 2});        // the shortest match
    tokens.push_back({0, minimum + 62, 4});   // the longest without a length byte...
    tokens.push_back({0, minimum + 300, 1});  // ...and one with it
    std::vector<Token> far = literals(std::string(window, 'y'));
    tokens.insert(tokens.end(), far.begin(), far.end());
    tokens.push_back({0, 9, window});
    std::string expected = expand(tokens);
    std::string out;
    EXPECT_EQ(platform::explode(bytesOf(implode(tokens, flags)), flags, expected.size(), out),
              DecodeResult::kOk)
        << "flags " << flags;
    EXPECT_EQ(out, expected) << "flags " << flags;
  }
}

TEST(PkzipDecoders, ShrinkReusesCodesAPartialClearFrees) {
  // A, B, 257 "AB" (adding 258 "BA"), C (adding 259 "ABC"). The clear frees
  // the leaves 258 and 259 but keeps 257, 259's parent; 258 and 259 are then
  // given out again lowest first: "CA", then "ABC" once codes are 10 bits.
  std::string stream = shrink({{65, 9},
                               {66, 9},
                               {257, 9},
                               {67, 9},
                               {256, 9},
                               {2, 9},
                               {257, 9},
                               {258, 9},
                               {256, 9},
                               {1, 9},
                               {259, 10}});
  std::string out;
  EXPECT_EQ(platform::unshrink(bytesOf(stream), 12, out), DecodeResult::kOk);
  EXPECT_EQ(out, "ABABCABCAABC");
  // A code not yet in the table is the one about to be added (KwKwK).
  EXPECT_EQ(platform::unshrink(bytesOf(shrink({{65, 9}, {257, 9}})), 3, out), DecodeResult::kOk);
  EXPECT_EQ(out, "AAA");
}

TEST(PkzipDecoders, ImpossibleCodesAreCorrupt) {
  std::string out;
  std::vector<std::pair<std::string, std::vector<std::pair<unsigned, int>>>> shrinks = {
      {"a first code that is no byte", {{257, 9}, {65, 9}}},
      {"an unknown escape", {{65, 9}, {256, 9}, {3, 9}}},
      {"a code past the next free one", {{65, 9}, {258, 9}}},
      {"codes wider than 13 bits",
       {{65, 9},
        {256, 9},
        {1, 9},
        {256, 10},
        {1, 10},
        {256, 11},
        {1, 11},
        {256, 12},
        {1, 12},
        {256, 13},
        {1, 13}}},
  };
  for (const auto& [label, codes] : shrinks) {
    EXPECT_EQ(platform::unshrink(bytesOf(shrink(codes)), 100, out), DecodeResult::kCorrupt)
        << label;
  }
  BitWriter sets;
  sets.put(33, 6);  // a follower set of 33 bytes: 32 at most
  EXPECT_EQ(platform::unreduce(bytesOf(sets.bytes + std::string(64, '\0')), 1, 100, out),
            DecodeResult::kCorrupt);
  // 64 lengths of 1 bit cannot make a prefix code; 17 values are not 64.
  EXPECT_EQ(platform::explode(bytesOf(std::string(1, 3) + std::string(4, '\xF0')), 0, 100, out),
            DecodeResult::kCorrupt);
  EXPECT_EQ(platform::explode(bytesOf(std::string("\x01\xF5\x05", 3)), 0, 100, out),
            DecodeResult::kCorrupt);
}

}  // namespace
