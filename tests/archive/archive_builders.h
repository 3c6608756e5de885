// Small archives made in the test, for the formats nothing on the machine
// writes (LHA, RAR) and for zips with exactly the names and flags a test
// needs. Each builder writes only what its format asks for, with the header
// checksums and CRCs computed, so a test can also spoil one on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive_test {

struct Member {
  std::string name;  // bytes as the archive stores them
  std::string data;
  bool directory = false;
  bool badCrc = false;           // store a CRC that does not match the data
  std::string method = "";       // LHA: the method id (default "-lh0-")
  std::int64_t statedSize = -1;  // RAR: the unpacked size its header states, when not the true one
  unsigned rarFlags = 0;         // RAR: more header flags (0x01, 0x02: split across volumes)
  bool encrypted = false;        // RAR 5: an encryption record (the data is stored as given)
  std::string packed = {};       // RAR: the packed bytes, when data is not stored as it is
  int rarVersion = 20;           // RAR: the version needed to unpack it
};

// LHA with stored (-lh0-) members; level 0, 1 or 2 headers.
std::string makeLha(int level, const std::vector<Member>& members);
// RAR 4 with stored (m0) members, or packed ones (m3) where packed is set;
// unicode writes each name in RAR's Unicode form (name is then UTF-8 and the
// plain-name field gets '?' for non-ASCII); mainFlags go into the main
// header (0x08: solid).
std::string makeRar(const std::vector<Member>& members, bool unicode = false,
                    unsigned mainFlags = 0);
// RAR 1.3/1.4 ("RE~^"), stored or packed members as above.
std::string makeRar13(const std::vector<Member>& members, unsigned mainFlags = 0);
// ARJ with stored (method 0) members, made on DOS.
std::string makeArj(const std::vector<Member>& members);

// RAR 5 with stored members; rarFlags 0x01 and 0x02 mark a member continued
// from the previous volume or in the next, as in RAR 4.
std::string makeRar5(const std::vector<Member>& members);

struct ZipMember {
  std::string name;
  std::string data;
  bool utf8 = false;  // mark the name UTF-8 (general-purpose bit 11)
  bool deflate = false;
};
// A zip written by libzip.
std::string makeZip(const std::vector<ZipMember>& members);

// A zip of stored members written here, byte for byte as the format asks and
// nothing more (no ZIP64 records, whatever the count): for the edges that
// libzip as a writer would smooth over. flags go into every header.
std::string makePlainZip(const std::vector<ZipMember>& members, std::uint16_t flags = 0);

// Overwrites a little-endian field of every local and central header of a
// zip: localOffset/centralOffset within the header, width 2 or 4 bytes.
void patchZipHeaders(std::string& zip, int localOffset, int centralOffset, int width,
                     std::uint32_t value);

std::string readFile(const std::string& path);
std::string legacyFixture(const std::string& name);  // tests/data/legacy-zip/NAME
std::string rarFixture(const std::string& name);     // tests/data/rar/NAME
std::string rarFixturePath(const std::string& name);
std::string packFixture(const std::string& name);  // tests/data/packs/NAME

}  // namespace archive_test
