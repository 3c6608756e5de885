#include "viewer/render/art_lines.h"

#include <algorithm>
#include <array>

#include "viewer/render/byte_scan.h"

namespace vorlan {
namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kAvatarLead = 0x16;  // ^V
constexpr std::uint8_t kRepeatLead = 0x19;  // ^Y

// The bytes a line's scan stops at: everything else goes into the line as
// it is.
using StopTable = std::array<bool, 256>;
constexpr StopTable stopBytes(bool avatarCodes) {
  StopTable t{};
  t[0] = t['\r'] = t[kCtrlZ] = true;
  t[kAvatarLead] = t[kRepeatLead] = avatarCodes;
  return t;
}
constexpr StopTable kStops = stopBytes(false);
constexpr StopTable kAvatarStops = stopBytes(true);

// The art's next bytes that can be looked at without reading more; empty at
// the end of the art (or of the file, or on a read error).
std::string_view ahead(ArtLineReader& r) {
  if (r.pos >= r.end) return {};
  std::string_view s;
  if (r.file)
    s = r.file->buffered();
  else if (r.pos < r.bytes.size())
    s = r.bytes.substr(r.pos);
  return s.substr(0, std::min(s.size(), r.end - r.pos));
}

void take(ArtLineReader& r, std::size_t n) {
  r.pos += n;
  if (r.file) r.file->skip(n);
}

// After the CR that ended a line: a directly following LF goes with it, and
// a Ctrl-Z (or the end of the art) ends the file now.
void afterLineEnd(ArtLineReader& r) {
  std::string_view next = ahead(r);
  if (next.empty()) {
    r.ended = true;
  } else if (next[0] == '\n') {
    take(r, 1);
  } else if (static_cast<std::uint8_t>(next[0]) == kCtrlZ) {
    take(r, 1);
    r.ended = true;
  }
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

bool readArtLine(ArtLineReader& r, std::string_view& line) {
  r.cut = false;
  r.atLead = false;
  r.held.clear();
  // The line lies in place (the first `from` bytes are none of it) until a
  // dropped zero or the end of the buffer makes it go to r.held.
  bool holding = false;
  std::size_t zeros = 0;
  const StopTable& stops = r.avatarCodes ? kAvatarStops : kStops;
  for (;;) {
    const std::string_view a = r.ended ? std::string_view() : ahead(r);
    if (a.empty()) {
      r.ended = true;
      line = r.held;
      return !line.empty();
    }
    std::size_t from = 0, i = 0;
    // Bytes a[from, upTo) of the line go to r.held.
    auto hold = [&](std::size_t upTo) {
      r.held.append(a.substr(from, upTo - from));
      holding = true;
    };
    // The whole line, up to a[upTo].
    auto lineUpTo = [&](std::size_t upTo) {
      if (!holding) return a.substr(from, upTo - from);
      hold(upTo);
      return std::string_view(r.held);
    };
    for (;;) {
      // No more than kMaxArtLine bytes in a line.
      const std::size_t limit = std::min(a.size(), from + (kMaxArtLine - r.held.size()));
      std::uint8_t b = 0;
      while ((i = skipToControlByte(a, i, limit)) < limit) {
        b = static_cast<std::uint8_t>(a[i]);
        if (stops[b]) {
          // A CR right after a stray LF stays in the line.
          if (b != '\r' || (i > from ? a[i - 1] != '\n' : !r.afterLf)) break;
        }
        ++i;
      }
      if (i > from) r.afterLf = a[i - 1] == '\n';
      if (i == limit) {
        take(r, i);
        if (r.held.size() + (i - from) >= kMaxArtLine) {
          line = lineUpTo(i);
          r.cut = true;
          return true;
        }
        // The buffer ends inside the line: what is read next overwrites it.
        hold(i);
        break;
      }
      if (b == 0) {
        // Dropped, but an endless run of them (a device) must still hand an
        // (empty) piece back now and then, so the caller can look at the keys.
        hold(i);
        from = ++i;
        if (++zeros >= kMaxArtLine) {
          take(r, i);
          line = r.held;
          r.cut = true;
          return true;
        }
        continue;
      }
      if (b == kCtrlZ) {
        take(r, i + 1);
        r.ended = true;
        line = lineUpTo(i);
        return !line.empty();
      }
      if (b == '\r') {
        take(r, i + 1);
        line = lineUpTo(i);
        // Looking past the CR may read more and overwrite the buffer.
        if (!holding && i + 1 == a.size()) {
          r.held.assign(line);
          line = r.held;
        }
        afterLineEnd(r);
        return true;
      }
      // ^V or ^Y: what follows may be a command's binary bytes, which the
      // caller takes as stored.
      take(r, i + 1);
      r.afterLf = false;
      r.atLead = true;
      line = lineUpTo(i + 1);
      return true;
    }
  }
}

std::string_view storedBytesAhead(ArtLineReader& r) {
  std::string_view a = r.ended ? std::string_view() : ahead(r);
  if (a.empty()) r.ended = true;
  return a;
}

void takeStoredBytes(ArtLineReader& r, std::size_t n) { take(r, n); }

bool plainLineAhead(ArtLineReader& r, std::string_view& bytes) {
  const std::string_view a = r.ended ? std::string_view() : ahead(r);
  const std::size_t k = findLineRuleByte(a, 0, a.size());
  if (k == a.size() || a[k] != '\r' || (k > 0 ? a[k - 1] == '\n' : r.afterLf)) return false;
  bytes = a.substr(0, k);
  // The last of them is no LF, whether it counts as the line's or as an
  // Avatar code's.
  r.afterLf = false;
  return true;
}

void takeLineEnd(ArtLineReader& r) {
  take(r, 1);
  afterLineEnd(r);
}

int readStoredByte(ArtLineReader& r) {
  std::string_view a = storedBytesAhead(r);
  if (a.empty()) return -1;
  take(r, 1);
  return static_cast<std::uint8_t>(a[0]);
}

}  // namespace vorlan
