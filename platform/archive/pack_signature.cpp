#include "platform/archive/pack_signature.h"

namespace platform {
namespace {

unsigned byteAt(std::string_view head, std::size_t at) {
  return static_cast<unsigned char>(head[at]);
}

bool startsWith(std::string_view head, std::string_view magic) {
  return head.substr(0, magic.size()) == magic;
}

// An LHA-family header names its method at bytes 2 to 6 ("-lh5-", "-lz4-",
// "-pm2-"), whatever the header's level: the same rule liblhasa finds a
// header by, so that it reads from where we say the archive starts. "-pms-"
// marks a PMarc self-extractor, not a pack. The level (byte 20) is 0 to 3,
// and a level 0 or 1 header is at least as long as its fixed fields.
bool isLhaHeader(std::string_view head) {
  if (head.size() < 7 || head[2] != '-' || head[6] != '-') return false;
  std::string_view family = head.substr(3, 2);
  char variant = head[5];
  bool method = family == "lh" ||
                (family == "lz" && (variant == '4' || variant == '5' || variant == 's')) ||
                (family == "pm" && variant != 's');
  if (!method) return false;
  if (head.size() <= 20) return true;
  unsigned level = byteAt(head, 20);
  return level <= 3 && (level >= 2 || byteAt(head, 0) >= 22);
}

// An ARJ archive opens with its main header: the id 60 EAh, a basic header of
// at most 2600 bytes whose fixed part (at least 30 bytes) fits in it, and the
// main header's own file type, 2.
bool isArjMainHeader(std::string_view head) {
  if (!startsWith(head, "\x60\xEA")) return false;
  if (head.size() < 4) return true;
  unsigned size = byteAt(head, 2) | byteAt(head, 3) << 8;
  if (size == 0 || size > 2600) return false;
  if (head.size() > 4 && (byteAt(head, 4) < 30 || byteAt(head, 4) > size)) return false;
  return head.size() <= 10 || byteAt(head, 10) == 2;
}

}  // namespace

PackKind packSignature(std::string_view head) {
  if (startsWith(head, "PK\x03\x04") || startsWith(head, "PK\x05\x06") ||
      startsWith(head, "PK\x07\x08PK\x03\x04")) {
    return PackKind::kZip;
  }
  if (startsWith(head, std::string_view("Rar!\x1A\x07\x00", 7)) ||
      startsWith(head, "Rar!\x1A\x07\x01") || startsWith(head, "RE~^")) {
    return PackKind::kRar;
  }
  if (startsWith(head, "7z\xBC\xAF\x27\x1C")) return PackKind::kSevenZip;
  if (startsWith(head, "ZOO ")) return PackKind::kZoo;
  if (isLhaHeader(head)) return PackKind::kLha;
  if (head.size() >= 2 && isArjMainHeader(head)) return PackKind::kArj;
  return PackKind::kNone;
}

}  // namespace platform
