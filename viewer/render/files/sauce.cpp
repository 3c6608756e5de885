#include "viewer/render/files/sauce.h"

#include <array>

#include "viewer/render/files/byte_fields.h"

namespace vorlan {
namespace {

constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";

// Field offsets inside the record.
constexpr std::size_t kTitleAt = 7, kTitleSize = 35;
constexpr std::size_t kAuthorAt = 42, kAuthorSize = 20;
constexpr std::size_t kGroupAt = 62, kGroupSize = 20;
constexpr std::size_t kDateAt = 82, kDateSize = 8;
constexpr std::size_t kFileSizeAt = 90;
constexpr std::size_t kDataTypeAt = 94;
constexpr std::size_t kFileTypeAt = 95;
constexpr std::size_t kTInfo1At = 96;
constexpr std::size_t kCommentsAt = 104;
constexpr std::size_t kFlagsAt = 105;
constexpr std::size_t kFontAt = 106, kFontSize = 22;

constexpr std::uint8_t kNonBlinkFlag = 0x01;

// A padded text field: up to a zero byte (some tools wrote C strings), then
// without trailing blanks.
std::string field(std::string_view bytes) {
  std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  return std::string(bytes.substr(0, end));
}

std::uint32_t longAt(std::string_view rec, std::size_t at) {
  return static_cast<std::uint32_t>(wordAt(rec, at)) |
         static_cast<std::uint32_t>(wordAt(rec, at + 2)) << 16;
}

SauceRecord readRecord(std::string_view rec) {
  SauceRecord r;
  r.title = field(rec.substr(kTitleAt, kTitleSize));
  r.author = field(rec.substr(kAuthorAt, kAuthorSize));
  r.group = field(rec.substr(kGroupAt, kGroupSize));
  r.date = field(rec.substr(kDateAt, kDateSize));
  r.fileSize = longAt(rec, kFileSizeAt);
  r.dataType = byteAt(rec, kDataTypeAt);
  r.fileType = byteAt(rec, kFileTypeAt);
  r.tInfo1 = wordAt(rec, kTInfo1At);
  r.tInfo2 = wordAt(rec, kTInfo1At + 2);
  r.tInfo3 = wordAt(rec, kTInfo1At + 4);
  r.tInfo4 = wordAt(rec, kTInfo1At + 6);
  r.commentCount = byteAt(rec, kCommentsAt);
  r.flags = byteAt(rec, kFlagsAt);
  r.fontName = field(rec.substr(kFontAt, kFontSize));
  return r;
}

// ----------------------------------------------------------- shown as text

constexpr std::array<std::string_view, 9> kDataTypes = {"None",   "Character", "Bitmap",
                                                        "Vector", "Audio",     "Binary text",
                                                        "XBin",   "Archive",   "Executable"};
constexpr std::array<std::string_view, 9> kCharacterTypes = {"ASCII",      "ANSi",    "ANSiMation",
                                                             "RIP script", "PCBoard", "Avatar",
                                                             "HTML",       "Source",  "TundraDraw"};
constexpr std::array<std::string_view, 14> kBitmapTypes = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI",
                                                           "FLC", "BMP", "GL",      "DL",  "WPG",
                                                           "PNG", "JPG", "MPG",     "AVI"};
constexpr std::array<std::string_view, 10> kArchiveTypes = {"ZIP", "ARJ", "LZH", "ARC", "TAR",
                                                            "ZOO", "RAR", "UC2", "PAK", "SQZ"};

template <std::size_t N>
std::string nameOr(const std::array<std::string_view, N>& names, int i) {
  if (i >= 0 && i < static_cast<int>(N)) return std::string(names[static_cast<std::size_t>(i)]);
  return "type " + std::to_string(i);
}

std::string typeText(const SauceRecord& r) {
  std::string text = nameOr(kDataTypes, r.dataType);
  switch (r.dataType) {
    case kSauceCharacter: return text + ", " + nameOr(kCharacterTypes, r.fileType);
    case 2: return text + ", " + nameOr(kBitmapTypes, r.fileType);
    case 7: return text + ", " + nameOr(kArchiveTypes, r.fileType);
    default: return text;
  }
}

// CCYYMMDD as CCYY-MM-DD when it is eight digits; otherwise as stored.
std::string dateText(const std::string& date) {
  if (date.empty()) return "not given";
  if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return date;
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string letterSpacingText(std::uint8_t flags) {
  switch ((flags >> 1) & 3) {
    case 1: return "8 dots";
    case 2: return "9 dots";
    case 3: return "not valid";
    default: return "not given";
  }
}

std::string orNotGiven(const std::string& text) { return text.empty() ? "not given" : text; }

std::string labelled(std::string_view label, const std::string& value) {
  std::string line = " ";
  line += label;
  line.resize(17, ' ');
  line += value;
  if (line.size() > 78) line.resize(78);
  return line;
}

}  // namespace

std::string sauceInfoLine(std::string_view label, const std::string& value) {
  return labelled(label, value);
}

std::optional<SauceBlock> parseSauce(std::string_view tail) {
  if (tail.size() < kSauceRecordSize) return std::nullopt;
  const std::size_t recordAt = tail.size() - kSauceRecordSize;
  std::string_view rec = tail.substr(recordAt);
  if (rec.substr(0, kRecordId.size()) != kRecordId) return std::nullopt;
  SauceBlock block;
  block.record = readRecord(rec);
  std::size_t start = recordAt;
  const std::size_t count = block.record.commentCount;
  const std::size_t commentBytes = kSauceCommentId + count * kSauceCommentLine;
  if (count > 0 && commentBytes <= recordAt &&
      tail.substr(recordAt - commentBytes, kCommentId.size()) == kCommentId) {
    start = recordAt - commentBytes;
    for (std::size_t i = 0; i < count; ++i)
      block.record.comments.push_back(
          field(tail.substr(start + kSauceCommentId + i * kSauceCommentLine, kSauceCommentLine)));
  }
  // The Ctrl-Z that ends the art belongs to the block.
  if (start > 0 && tail[start - 1] == '\x1a') --start;
  block.size = tail.size() - start;
  return block;
}

bool iceColours(const SauceRecord& r) {
  return (r.dataType == kSauceCharacter || r.dataType == kSauceBinaryText) &&
         (r.flags & kNonBlinkFlag) != 0;
}

bool avatarRecord(const SauceRecord& r) {
  return r.dataType == kSauceCharacter && r.fileType == kSauceAvatarFile;
}

std::vector<std::string> sauceInfoLines(const SauceRecord& r, std::string_view size) {
  std::vector<std::string> lines = {
      labelled("Title:", orNotGiven(r.title)),
      labelled("Author:", orNotGiven(r.author)),
      labelled("Group:", orNotGiven(r.group)),
      labelled("Date:", dateText(r.date)),
      labelled("Size:", std::to_string(r.fileSize) + " bytes"),
      labelled("Type:", typeText(r)),
      labelled("Width x height:", size.empty()
                                      ? std::to_string(r.tInfo1) + " x " + std::to_string(r.tInfo2)
                                      : std::string(size)),
      labelled("iCE colours:", iceColours(r) ? "yes" : "no"),
      labelled("Letter spacing:", letterSpacingText(r.flags)),
      labelled("Font:", orNotGiven(r.fontName)),
      labelled("Comments:", r.comments.empty() ? "none" : std::to_string(r.comments.size())),
  };
  for (const std::string& comment : r.comments) lines.push_back("   " + comment);
  return lines;
}

std::string sauceDescription(const SauceRecord& r, std::size_t width) {
  if (r.title.empty()) return {};
  std::string text = r.title.substr(0, width);
  for (std::string more :
       {r.author.empty() ? "" : " by " + r.author, r.group.empty() ? "" : " / " + r.group})
    if (!more.empty() && text.size() + more.size() <= width) text += more;
  return text;
}

}  // namespace vorlan
