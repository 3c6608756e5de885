// RAR 2.9 entries (RAR 2.9 to 4) read by our own decoder: solid streams made
// here by rar29_writer, of LZ and PPMd blocks and RAR's standard filters,
// every entry held against what Debian's unar makes of the same pack.
#include <gtest/gtest.h>

#include <random>

#include "archive/archive_builders.h"
#include "archive/rar29_writer.h"
#include "archive/rar_checks.h"
#include "platform/archive/archive.h"

namespace {

using archive_test::expectContents;
using archive_test::Member;
using archive_test::noise;
using archive_test::Rar29Block;
using archive_test::Rar29Filter;
using archive_test::sound;
using archive_test::textLike;

std::string joined(const std::vector<Rar29Block>& blocks) {
  std::string out;
  for (const Rar29Block& b : blocks) out += b.bytes;
  return out;
}

// One solid pack of the entries (E0, E1 ...), each going on from the one
// before.
struct SolidPack {
  std::string pack;
  std::map<std::string, std::string> contents;
};
SolidPack solidPack(const std::vector<std::vector<Rar29Block>>& entries) {
  const std::vector<std::string> packed = archive_test::packRar29(entries);
  std::vector<Member> members;
  SolidPack out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Member m{"E" + std::to_string(i), joined(entries[i])};
    m.packed = packed[i];
    m.rarVersion = 29;
    if (i > 0) m.rarFlags = 0x10;
    members.push_back(m);
    out.contents[m.name] = m.data;
  }
  out.pack = archive_test::makeRar(members, false, 0x08);
  return out;
}

// x86 code of sorts: calls and jumps to nearby targets among other bytes.
std::string x86Like(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out;
  while (out.size() + 5 < size) {
    if (random() % 4 == 0) {
      out += static_cast<char>(random() % 3 == 0 ? 0xE9 : 0xE8);
      const auto target = static_cast<std::int32_t>(random() % 60000) - 30000;
      for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<std::uint32_t>(target) >> (8 * i));
    } else {
      out += "\x55\x8B\xEC\x83\xEC\x10\x53\x56"[random() % 8];
    }
  }
  out.resize(size, '\x90');
  return out;
}

// Itanium bundles: templates with branch slots, some of them branches.
std::string itaniumLike(std::size_t bundles, unsigned seed) {
  std::mt19937 random(seed);
  std::string out;
  for (std::size_t b = 0; b < bundles; ++b) {
    std::string bundle(16, '\0');
    for (char& c : bundle) c = static_cast<char>(random());
    static const std::uint8_t kTemplates[] = {0x10, 0x12, 0x16, 0x18, 0x1C};
    bundle[0] = static_cast<char>((bundle[0] & 0xE0) | kTemplates[random() % 5]);
    for (unsigned slot = 0; slot < 3; ++slot) {
      if (random() % 2 == 0) continue;
      const unsigned bit = slot * 41 + 18 + 24;  // the slot's opcode
      for (unsigned k = 0; k < 4; ++k) {
        const unsigned at = bit + k;
        const bool one = (5 >> k) & 1;
        auto& byte = reinterpret_cast<std::uint8_t&>(bundle[at / 8]);
        byte = static_cast<std::uint8_t>(one ? byte | 1u << (at % 8) : byte & ~(1u << (at % 8)));
      }
    }
    out += bundle;
  }
  return out;
}

// A picture of smooth gradients, three bytes a pixel.
std::string picture(std::size_t width, std::size_t height) {
  std::string out;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      out += static_cast<char>(x * 3 + y);
      out += static_cast<char>(x * y / 7 + 40);
      out += static_cast<char>(200 - y * 2 + x / 3);
    }
  }
  return out;
}

Rar29Block lz(std::string bytes) {
  Rar29Block b;
  b.bytes = std::move(bytes);
  return b;
}
Rar29Block ppmd(std::string bytes, unsigned order = 6, unsigned megabytes = 1) {
  Rar29Block b = lz(std::move(bytes));
  b.ppmd = true;
  b.order = order;
  b.megabytes = megabytes;
  return b;
}

TEST(Rar29, LzBlocksOfEveryCodeReadAsUnarReadsThem) {
  const std::string text = textLike(400000, 41);
  // Repeats at a fixed far distance, coded without old distances, make the
  // low-distance code repeat its last value.
  std::string periodic;
  for (int i = 0; i < 300; ++i) periodic += textLike(997, 43 + static_cast<unsigned>(i % 3));
  // Nearly 4 MB of text with islands of noise, then stretches of those
  // islands again: distances of every size up to the window's, matches of
  // every length, the longer distances with their bonus.
  std::string far;
  for (unsigned i = 0; far.size() < (4u << 20) - 70000; ++i) {
    far += noise(1500, 100 + i) + textLike(60000, 200 + i);
  }
  std::string copies;
  std::mt19937 random(47);
  while (copies.size() < 60000) {
    const std::size_t island = random() % 68 * 61500;
    copies += far.substr(island + random() % 1200, 2 + random() % 290);
    copies += static_cast<char>(random());
  }
  Rar29Block plain = lz(periodic);
  plain.plainDistances = true;
  Rar29Block fromScratch = lz(text.substr(5000, 50000));
  fromScratch.keepTable = false;
  Rar29Block goesOn = lz(text.substr(60000, 30000));
  goesOn.fresh = false;  // the tables of the entry before, which ends keeping them
  const std::vector<std::vector<Rar29Block>> entries = {
      {lz(text.substr(0, 200000))},
      {lz(noise(20000, 45)), lz(text.substr(1000, 100000)), fromScratch},
      {plain},
      {lz(far)},
      {lz(copies)},
      {lz("")},
      {lz(text.substr(300000, 30000))},
      {goesOn, lz("x")},
  };
  SolidPack s = solidPack(entries);
  expectContents(s.pack, s.contents);

  // Out of order: each read finds its way through the entries before it.
  std::string error;
  auto archive = platform::openArchiveBytes(s.pack, error);
  ASSERT_TRUE(archive) << error;
  for (std::size_t i : {7u, 2u, 6u, 0u}) {
    platform::EntryData data;
    ASSERT_TRUE(platform::readEntry(*archive, archive->entries[i], 64 << 20, data, error)) << error;
    EXPECT_TRUE(data.bytes == s.contents["E" + std::to_string(i)]) << i;
  }
}

// Text with a character of noise after each word: contexts enough to fill
// a small PPMd model's units before its text, so that it must glue its free
// blocks together.
std::string variedText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    out += textLike(8, static_cast<unsigned>(random()));
    out += static_cast<char>('0' + random() % 64);
  }
  out.resize(size);
  return out;
}

TEST(Rar29, PpmdBlocksReadAsUnarReadsThem) {
  const std::string text = textLike(600000, 51);
  std::string runs = text.substr(0, 20000);
  for (int i = 0; i < 50; ++i)
    runs += std::string(static_cast<std::size_t>(5 + i * 5), 'A' + i % 7);
  runs += text.substr(0, 5000);  // a match of the far kind
  Rar29Block newEscape = ppmd(text.substr(30000, 20000) + "\x02\x07\x07\x02", 4);
  newEscape.escape = 7;
  Rar29Block goesOn = ppmd(text.substr(70000, 40000));
  goesOn.fresh = false;
  const std::vector<std::vector<Rar29Block>> entries = {
      // A 1 MB model fills up and starts over many times.
      {ppmd(text, 8), ppmd(variedText(400000, 53), 16)},
      {ppmd(runs, 2), newEscape, goesOn},
      // From PPMd to LZ and back within an entry, and a deep model.
      {lz(text.substr(5000, 30000)), ppmd(noise(3000, 52) + text.substr(0, 9000), 64, 8),
       lz(text.substr(90000, 20000))},
      {ppmd(text.substr(200000, 50000), 19, 2)},
  };
  SolidPack s = solidPack(entries);
  expectContents(s.pack, s.contents);
}

TEST(Rar29, StandardFiltersReadAsUnarReadsThem) {
  const std::string code = x86Like(100000, 61);
  const std::string wave = sound(40000, 2);
  const std::string bytes = noise(9000, 62);
  const std::string image = picture(120, 90);
  Rar29Block x86 = lz(code);
  x86.filters = {{Rar29Filter::kE8, 0, 50000}, {Rar29Filter::kE8E9, 50000, 50000}};
  // The same program again, on a stretch of the same length further on;
  // stretches that start 258 bytes or more on say so by a flag and leave
  // those 258 out.
  Rar29Block again = lz(code.substr(0, 30000) + wave + code.substr(30000, 20000));
  again.filters = {{Rar29Filter::kE8, 1000, 20000},
                   {Rar29Filter::kAudio, 30000, 40000, 2},
                   {Rar29Filter::kE8, 70000, 20000}};
  Rar29Block channels = lz(bytes + wave);
  channels.filters = {{Rar29Filter::kDelta, 300, 8000, 4}, {Rar29Filter::kAudio, 9000, 40000, 2}};
  Rar29Block inPpmd = ppmd(code.substr(0, 40000));
  inPpmd.filters = {{Rar29Filter::kE8, 10, 30000}};
  const std::vector<std::vector<Rar29Block>> entries = {
      {x86}, {again}, {channels}, {inPpmd}, {lz(image)},
  };
  SolidPack s = solidPack(entries);
  expectContents(s.pack, s.contents);
}

// RGB and Itanium: unar runs their programs in its virtual machine, which
// the writer's made-up programs leave as they are, so these are held against
// the writer's own transform only.
TEST(Rar29, PictureAndItaniumFiltersUndoTheirTransforms) {
  const std::string image = picture(64, 40);
  const std::string ia64 = itaniumLike(600, 71);
  struct Case {
    Rar29Filter filter;
    std::string bytes;
  } cases[] = {
      {{Rar29Filter::kRgb, 0, image.size(), 64 * 3, 0}, image},
      {{Rar29Filter::kRgb, 0, image.size(), 64 * 3, 2}, image},
      {{Rar29Filter::kItanium, 0, ia64.size()}, ia64},
      {{Rar29Filter::kItanium, 160, ia64.size() - 160}, ia64},  // an offset moves the targets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter.kind));
    ASSERT_NE(
        archive_test::applyRar29Filter(c.filter, c.bytes.substr(c.filter.start), c.filter.start),
        c.bytes.substr(c.filter.start));
    Rar29Block block = lz(c.bytes);
    block.filters = {c.filter};
    SolidPack s = solidPack({{lz("head")}, {block}});
    EXPECT_EQ(archive_test::oursOf(s.pack), s.contents);
  }
}

TEST(Rar29, EntriesThatCannotBeReadSayWhy) {
  const std::string text = textLike(30000, 81);
  const std::vector<std::vector<Rar29Block>> entries = {
      {lz(text.substr(0, 10000))}, {lz(text.substr(10000, 10000))}, {lz(text.substr(20000))}};
  std::vector<std::string> packed = archive_test::packRar29(entries);

  // The stream with the middle entry's packed data replaced.
  auto packOf = [&](const std::string& middle) {
    std::vector<Member> members;
    for (std::size_t i = 0; i < 3; ++i) {
      Member m{"E" + std::to_string(i), joined(entries[i])};
      m.packed = i == 1 ? middle : packed[i];
      m.rarVersion = 29;
      if (i > 0) m.rarFlags = 0x10;
      members.push_back(m);
    }
    return archive_test::makeRar(members, false, 0x08);
  };
  std::string cut = packed[1].substr(0, packed[1].size() / 2);
  std::string garbled = packed[1];
  for (std::size_t i = 30; i < garbled.size(); i += 5) garbled[i] ^= 0x33;

  // A delta filter of no channels.
  Rar29Block noChannels = lz(text.substr(10000, 10000));
  noChannels.filters = {{Rar29Filter::kDelta, 0, 100, 0}};
  const std::string badFilter = archive_test::packRar29({entries[0], {noChannels}, entries[2]})[1];

  // A program that is none of RAR's own, in the middle entry.
  Rar29Block odd = lz(text.substr(10000, 10000));
  odd.filters = {{Rar29Filter::kOwn, 0, 100}};
  const std::string withOdd = archive_test::packRar29({entries[0], {odd}, entries[2]})[1];

  struct Case {
    std::string pack;
    std::string middle;
    std::string last;
  } cases[] = {
      {packOf(cut), "failed: E1 is damaged", "failed: E2 cannot be read (an entry before it"},
      {packOf(garbled), "failed: E1 is damaged", "failed: E2 cannot be read (an entry before it"},
      {packOf(badFilter), "failed: E1 is damaged (its compressed data is corrupt)",
       "failed: E2 cannot be read (an entry before it in its solid stream is damaged)"},
      {packOf(withOdd),
       "failed: E1 cannot be read (it uses a filter program of its own, which the viewer does "
       "not run)",
       "failed: E2 cannot be read (an entry before it in its solid stream cannot be read)"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> ours = archive_test::oursOf(c.pack);
    EXPECT_TRUE(ours["E0"] == joined(entries[0]));
    EXPECT_TRUE(ours["E1"].starts_with(c.middle)) << ours["E1"];
    EXPECT_TRUE(ours["E2"].starts_with(c.last)) << ours["E2"];
  }
}

}  // namespace
