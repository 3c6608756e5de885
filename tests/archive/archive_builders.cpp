#include "archive/archive_builders.h"
#include "support/temp_dir.h"

#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace archive_test {
namespace {

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::uint32_t crc32Of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// CRC-16 as LHA computes it (polynomial 0xA001, reflected, starting at 0).
unsigned crc16Of(std::string_view data) {
  unsigned crc = 0;
  for (char c : data) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

unsigned byteSum(std::string_view data) {
  unsigned sum = 0;
  for (char c : data) sum += static_cast<unsigned char>(c);
  return sum & 0xFF;
}

constexpr std::uint32_t kDosTime = 0x00210000;  // 1 January 1980

}  // namespace

std::string makeLha(int level, const std::vector<Member>& members) {
  std::string out;
  for (const Member& m : members) {
    std::string method = m.method.empty() ? (m.directory ? "-lhd-" : "-lh0-") : m.method;
    unsigned crc = crc16Of(m.data) ^ (m.badCrc ? 0x5A5A : 0);
    std::string h = method;
    if (level < 2) {
      // Level 0 and 1: a byte of header size and a byte of checksum, then the
      // fields; level 1 adds an OS byte and an empty extension chain.
      put32(h, static_cast<std::uint32_t>(m.data.size()));
      put32(h, static_cast<std::uint32_t>(m.data.size()));
      put32(h, kDosTime);
      h += '\x20';
      h += static_cast<char>(level);
      h += static_cast<char>(m.name.size());
      h += m.name;
      put16(h, crc);
      if (level == 1) {
        h += 'M';
        put16(h, 0);
      }
      out += static_cast<char>(h.size());
      out += static_cast<char>(byteSum(h));
      out += h;
    } else {
      // Level 2: a 16-bit size of the whole header, then extension headers
      // (each its size, type and data): the header's CRC-16 (computed with
      // the field zero) and the name.
      std::string h2;
      put16(h2, static_cast<unsigned>(34 + m.name.size()));
      h2 += method;
      put32(h2, static_cast<std::uint32_t>(m.data.size()));
      put32(h2, static_cast<std::uint32_t>(m.data.size()));
      put32(h2, 0);
      h2 += '\x20';
      h2 += '\x02';
      put16(h2, crc);
      h2 += 'M';
      put16(h2, 5);
      h2 += '\x00';
      put16(h2, 0);
      put16(h2, static_cast<unsigned>(m.name.size()) + 3);
      h2 += '\x01';
      h2 += m.name;
      put16(h2, 0);
      unsigned headerCrc = crc16Of(h2);
      h2[27] = static_cast<char>(headerCrc & 0xFF);
      h2[28] = static_cast<char>(headerCrc >> 8);
      out += h2;
    }
    out += m.data;
  }
  out += '\0';
  return out;
}

namespace {

// An ARJ header: the id, the size of the basic header, the basic header (a
// fixed part of 30 bytes, the name, an empty comment), its CRC-32 and no
// extended header.
std::string arjHeader(unsigned fileType, const std::string& name, std::uint32_t size,
                      std::uint32_t crc) {
  std::string basic;
  basic += '\x1E';                       // the fixed part's size
  basic += "\x0B\x01";                   // made by ARJ 2.x, for ARJ 1 and later
  basic += '\x00';                       // on DOS
  basic += '\x00';                       // no flags
  basic += '\x00';                       // stored
  basic += static_cast<char>(fileType);  // 0 a file, 2 the main header
  basic += '\x00';
  put32(basic, kDosTime);
  put32(basic, size);
  put32(basic, size);
  put32(basic, crc);
  put16(basic, 0);
  put16(basic, 0x20);
  put16(basic, 0);
  basic += name;
  basic += '\0';
  basic += '\0';
  std::string out = "\x60\xEA";
  put16(out, static_cast<unsigned>(basic.size()));
  out += basic;
  put32(out, crc32Of(basic));
  put16(out, 0);
  return out;
}

}  // namespace

std::string makeArj(const std::vector<Member>& members) {
  std::string out = arjHeader(2, "MADE.ARJ", 0, 0);
  for (const Member& m : members) {
    out += arjHeader(0, m.name, static_cast<std::uint32_t>(m.data.size()),
                     crc32Of(m.data) ^ (m.badCrc ? 0x5A5A : 0));
    out += m.data;
  }
  out += std::string("\x60\xEA\x00\x00", 4);
  return out;
}

namespace {

// A RAR 4 block: CRC-16 (the low half of the CRC-32 of what follows it),
// then type, flags, size and the rest.
std::string rarBlock(unsigned type, unsigned flags, const std::string& rest) {
  std::string body;
  body += static_cast<char>(type);
  put16(body, flags);
  put16(body, static_cast<unsigned>(7 + rest.size()));
  body += rest;
  std::string block;
  put16(block, crc32Of(body) & 0xFFFF);
  return block + body;
}

// RAR's Unicode name: a high byte, then per four characters a byte of 2-bit
// codes (first character highest); code 2 is a full 16-bit character.
std::string rarUnicodeName(const std::string& utf8) {
  std::u16string chars;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (int k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    chars += static_cast<char16_t>(c);
    i += length;
  }
  std::string plain;
  for (char16_t c : chars) plain += c < 0x80 ? static_cast<char>(c) : '?';
  std::string out = plain + '\0' + '\0';
  for (std::size_t i = 0; i < chars.size(); i += 4) {
    std::size_t group = std::min<std::size_t>(4, chars.size() - i);
    unsigned flags = 0;
    for (std::size_t k = 0; k < group; ++k) flags |= 2u << (6 - 2 * k);
    out += static_cast<char>(flags);
    for (std::size_t k = 0; k < group; ++k) put16(out, chars[i + k]);
  }
  return out;
}

}  // namespace

std::string makeRar(const std::vector<Member>& members, bool unicode, unsigned mainFlags) {
  std::string out("Rar!\x1A\x07\x00", 7);
  out += rarBlock(0x73, mainFlags, std::string(6, '\0'));
  for (const Member& m : members) {
    std::string name = unicode ? rarUnicodeName(m.name) : m.name;
    unsigned flags = 0x8000 | (unicode ? 0x200 : 0) | (m.directory ? 0xE0 : 0) | m.rarFlags;
    const bool packed = !m.packed.empty();
    const std::string& stored = packed ? m.packed : m.data;
    std::string rest;
    put32(rest, static_cast<std::uint32_t>(stored.size()));
    put32(rest, static_cast<std::uint32_t>(m.statedSize >= 0 ? m.statedSize : m.data.size()));
    rest += '\0';  // made on DOS
    put32(rest, crc32Of(m.data) ^ (m.badCrc ? 0x5A5A5A5A : 0));
    put32(rest, kDosTime);
    rest += static_cast<char>(m.rarVersion);
    rest += packed ? '\x33' : '\x30';
    put16(rest, static_cast<unsigned>(name.size()));
    put32(rest, m.directory ? 0x10 : 0x20);
    rest += name;
    out += rarBlock(0x74, flags, rest) + stored;
  }
  out += rarBlock(0x7B, 0x4000, "");
  return out;
}

std::string makeRar13(const std::vector<Member>& members, unsigned mainFlags) {
  std::string out("RE~^", 4);
  put16(out, 7);
  out += static_cast<char>(mainFlags);
  for (const Member& m : members) {
    const bool packed = !m.packed.empty();
    const std::string& stored = packed ? m.packed : m.data;
    std::uint16_t sum = 0;
    for (char c : m.data) {
      sum = static_cast<std::uint16_t>(sum + static_cast<std::uint8_t>(c));
      sum = static_cast<std::uint16_t>(sum << 1 | sum >> 15);
    }
    put32(out, static_cast<std::uint32_t>(stored.size()));
    put32(out, static_cast<std::uint32_t>(m.statedSize >= 0 ? m.statedSize : m.data.size()));
    put16(out, sum ^ (m.badCrc ? 0x5A5A : 0));
    put16(out, static_cast<unsigned>(21 + m.name.size()));
    put32(out, kDosTime);
    out += static_cast<char>(m.directory ? 0x10 : 0x20);
    out += static_cast<char>(m.rarFlags);
    out += '\x02';  // version 1.3
    out += static_cast<char>(m.name.size());
    out += packed ? '\x03' : '\x00';
    out += m.name + stored;
  }
  return out;
}

namespace {

void putVint(std::string& out, std::uint64_t value) {
  do {
    out += static_cast<char>((value & 0x7F) | (value > 0x7F ? 0x80 : 0));
    value >>= 7;
  } while (value != 0);
}

// A RAR 5 header: its CRC-32, its size, then the fields from its type on.
std::string rar5Header(const std::string& fields) {
  std::string sized;
  putVint(sized, fields.size());
  sized += fields;
  std::string out;
  put32(out, crc32Of(sized));
  return out + sized;
}

}  // namespace

std::string makeRar5(const std::vector<Member>& members) {
  std::string out("Rar!\x1A\x07\x01\x00", 8);
  out += rar5Header(std::string("\x01\x00\x00", 3));  // main header, no flags
  for (const Member& m : members) {
    std::string extra;
    if (m.encrypted) {
      std::string record("\x01\x00\x00\x0F", 4);  // encryption: version, flags, KDF count
      record += std::string(32, 'k');             // salt and IV
      putVint(extra, record.size());
      extra += record;
    }
    unsigned flags = 0x0002 | (extra.empty() ? 0 : 0x0001) | ((m.rarFlags & 0x01) ? 0x0008 : 0) |
                     ((m.rarFlags & 0x02) ? 0x0010 : 0);
    std::string fields;
    putVint(fields, 2);  // a file
    putVint(fields, flags);
    if (!extra.empty()) putVint(fields, extra.size());
    putVint(fields, m.data.size());
    putVint(fields, 0x0004 | (m.directory ? 0x0001 : 0));  // CRC-32 given
    putVint(fields, m.statedSize >= 0 ? static_cast<std::uint64_t>(m.statedSize) : m.data.size());
    putVint(fields, m.directory ? 0x10 : 0x20);
    put32(fields, crc32Of(m.data) ^ (m.badCrc ? 0x5A5A5A5A : 0));
    putVint(fields, 0);  // stored
    putVint(fields, 0);  // made on Windows
    putVint(fields, m.name.size());
    fields += m.name + extra;
    out += rar5Header(fields) + m.data;
  }
  out += rar5Header(std::string("\x05\x00\x00", 3));  // end of archive
  return out;
}

std::string makeZip(const std::vector<ZipMember>& members) {
  vorlan_test::TempDir dir("archive-zip");
  std::filesystem::path path = dir / "TEST.ZIP";
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (zip == nullptr) throw std::runtime_error("cannot make a test zip");
  for (const ZipMember& m : members) {
    zip_source_t* source = zip_source_buffer(zip, m.data.data(), m.data.size(), 0);
    zip_int64_t index =
        zip_file_add(zip, m.name.c_str(), source, m.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                             m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write a test zip");
  return readFile(path);
}

std::string makePlainZip(const std::vector<ZipMember>& members, std::uint16_t flags) {
  std::string local, central;
  for (const ZipMember& m : members) {
    std::string common;  // from the version needed to the extra field's length
    put16(common, 10);
    put16(common, flags | (m.utf8 ? 0x0800 : 0));
    put16(common, 0);  // stored
    put32(common, kDosTime);
    put32(common, crc32Of(m.data));
    put32(common, static_cast<std::uint32_t>(m.data.size()));
    put32(common, static_cast<std::uint32_t>(m.data.size()));
    put16(common, static_cast<unsigned>(m.name.size()));
    put16(common, 0);
    std::string record("PK\x01\x02", 4);
    put16(record, 10);  // made by DOS
    record += common;
    put16(record, 0);  // comment
    put16(record, 0);  // disk
    put16(record, 0);  // internal attributes
    put32(record, 0);  // external attributes
    put32(record, static_cast<std::uint32_t>(local.size()));
    central += record + m.name;
    local += std::string("PK\x03\x04", 4) + common + m.name + m.data;
  }
  std::string end("PK\x05\x06", 4);
  put32(end, 0);  // this disk and the directory's
  put16(end, static_cast<unsigned>(members.size()));
  put16(end, static_cast<unsigned>(members.size()));
  put32(end, static_cast<std::uint32_t>(central.size()));
  put32(end, static_cast<std::uint32_t>(local.size()));
  put16(end, 0);
  return local + central + end;
}

void patchZipHeaders(std::string& zip, int localOffset, int centralOffset, int width,
                     std::uint32_t value) {
  auto patch = [&](std::string_view signature, int offset) {
    for (std::size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4)) {
      for (int i = 0; i < width; ++i) zip[at + offset + i] = static_cast<char>(value >> (8 * i));
    }
  };
  patch("PK\x03\x04", localOffset);
  patch("PK\x01\x02", centralOffset);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string legacyFixture(const std::string& name) {
  return readFile(std::string(VORLAN_SOURCE_DIR) + "/tests/data/legacy-zip/" + name);
}

std::string rarFixturePath(const std::string& name) {
  return std::string(VORLAN_SOURCE_DIR) + "/tests/data/rar/" + name;
}

std::string rarFixture(const std::string& name) { return readFile(rarFixturePath(name)); }

std::string packFixture(const std::string& name) {
  return readFile(std::string(VORLAN_SOURCE_DIR) + "/tests/data/packs/" + name);
}

}  // namespace archive_test
