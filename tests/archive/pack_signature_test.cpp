// What a file's first bytes say it is: each format's magic and the fixed
// fields after it, so that art which begins like a pack is still art.
#include <string>

#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "platform/archive/pack_signature.h"

namespace {

using platform::PackKind;

TEST(PackSignature, EachFormatByItsFirstBytes) {
  auto head = [](const std::string& pack) {
    return archive_test::packFixture(pack).substr(0, platform::kPackSignatureBytes);
  };
  struct Case {
    std::string bytes;
    PackKind kind;
  } cases[] = {
      {"PK\x03\x04", PackKind::kZip},
      {"PK\x05\x06", PackKind::kZip},  // an empty zip
      {std::string("Rar!\x1A\x07\x00", 7), PackKind::kRar},
      {"Rar!\x1A\x07\x01", PackKind::kRar},
      {"7z\xBC\xAF\x27\x1C", PackKind::kSevenZip},
      {"ZOO 2.10 Archive.\x1A", PackKind::kZoo},
      {head("lharc113_lh1.lzh"), PackKind::kLha},       // level 0
      {head("lha213_lh5.lzh"), PackKind::kLha},         // level 1
      {head("unlha32_h2_lhx.lzh"), PackKind::kLha},     // level 2
      {head("lha_os2208_h3_lh5.lzh"), PackKind::kLha},  // level 3
      {head("larc333_lz5.lzs"), PackKind::kLha},
      {head("pmarc2_pm2.pma"), PackKind::kLha},
      {head("method1.arj"), PackKind::kArj},
      {head("arj_m2_comments.arj"), PackKind::kArj},
      // Near misses.
      {"", PackKind::kNone},
      {"PK", PackKind::kNone},
      {"\x1B[0m-lh5-", PackKind::kNone},
      {"ab-pms-", PackKind::kNone},  // a PMarc self-extractor's mark
      {"ab-lz9-", PackKind::kNone},
      {head("lha213_lh5.lzh").replace(20, 1, "\x07"), PackKind::kNone},  // no such level
      {"`\xEA hello, world", PackKind::kNone},                           // a header too long
      {head("method1.arj").replace(10, 1, "\x00", 1), PackKind::kNone},  // no main header
  };
  for (const Case& c : cases) EXPECT_EQ(platform::packSignature(c.bytes), c.kind) << c.bytes;
}

}  // namespace
