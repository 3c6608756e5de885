#include "viewer/render/art_lines.h"

namespace vorlan {
namespace {

constexpr int kCtrlZ = 0x1A;
constexpr int kAvatarLead = 0x16;  // ^V
constexpr int kRepeatLead = 0x19;  // ^Y

// The next stored byte of the art, or -1 at its end.
int storedByte(ArtLineReader& r) {
  if (r.pos >= r.end) return -1;
  int b;
  if (r.file) {
    b = r.file->readByte();
  } else {
    b = r.pos < r.bytes.size() ? static_cast<unsigned char>(r.bytes[r.pos]) : -1;
  }
  if (b >= 0) ++r.pos;
  return b;
}

// The next byte of the file, or -1 at its end (the first Ctrl-Z included).
int nextByte(ArtLineReader& r) {
  if (r.ended) return -1;
  int b = storedByte(r);
  if (b < 0 || b == kCtrlZ) {
    r.ended = true;
    return -1;
  }
  return b;
}

// Looks at the next byte without taking it.
int peekByte(ArtLineReader& r) {
  if (r.pushedBack < 0) r.pushedBack = nextByte(r);
  return r.pushedBack;
}

}  // namespace

ArtLineReader artLinesFromFile(platform::SequentialFile& file) {
  ArtLineReader r;
  r.file = &file;
  return r;
}

ArtLineReader artLinesFromBytes(std::string_view bytes) {
  ArtLineReader r;
  r.bytes = bytes;
  return r;
}

bool readArtLine(ArtLineReader& r, std::string& line) {
  line.clear();
  r.cut = false;
  r.atLead = false;
  bool any = false;
  std::size_t zeros = 0;
  for (;;) {
    int b;
    if (r.pushedBack >= 0) {
      b = r.pushedBack;
      r.pushedBack = -1;
    } else {
      b = nextByte(r);
    }
    if (b < 0) return any || !line.empty();
    if (b != 0) any = true;  // zero bytes are dropped as if they were not there
    if (b == 0) {
      // Dropped, but an endless run of them (a device) must still hand an
      // (empty) piece back now and then, so the caller can look at the keys.
      if (++zeros >= kMaxArtLine) {
        r.cut = true;
        return true;
      }
      continue;
    }
    if (b == '\r' && !r.afterLf) {
      // The CR ends the line and takes a directly following LF with it.
      if (peekByte(r) == '\n') r.pushedBack = -1;
      return true;
    }
    r.afterLf = (b == '\n');
    line.push_back(static_cast<char>(b));
    if (r.avatarCodes && (b == kAvatarLead || b == kRepeatLead)) {
      // What follows may be a command's binary bytes: the caller takes them.
      r.atLead = true;
      return true;
    }
    if (line.size() >= kMaxArtLine) {
      r.cut = true;
      return true;
    }
  }
}

int readStoredByte(ArtLineReader& r) {
  if (r.pushedBack >= 0) {
    int b = r.pushedBack;
    r.pushedBack = -1;
    return b;
  }
  if (r.ended) return -1;
  int b = storedByte(r);
  if (b < 0) r.ended = true;
  return b;
}

}  // namespace vorlan
