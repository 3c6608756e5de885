// SAUCE: the record most art since the early 1990s carries at its end, with
// the piece's title, author, group, date, type, size and flags. It follows
// the art as a block: a Ctrl-Z, an optional comment block ("COMNT" and lines
// of 64 characters), then 128 bytes beginning "SAUCE00". The block is found
// by this structure at the end of the file, never by the record's own file
// size, and is never part of the art.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr std::size_t kSauceCommentLine = 64;
inline constexpr std::size_t kSauceMaxComments = 255;
// "COMNT" before the comment lines.
inline constexpr std::size_t kSauceCommentId = 5;
// The most a block can take at the end of a file: Ctrl-Z, a full comment
// block and the record.
inline constexpr std::size_t kSauceMaxBlock =
    1 + kSauceCommentId + kSauceMaxComments * kSauceCommentLine + kSauceRecordSize;

// Data types and the file type of Avatar art.
inline constexpr std::uint8_t kSauceCharacter = 1;
inline constexpr std::uint8_t kSauceBinaryText = 5;
inline constexpr std::uint8_t kSauceAvatarFile = 5;

// The record's fields. Texts are CP437 as stored, without the blanks (or
// zero bytes) that pad them.
struct SauceRecord {
  std::string title;   // 35 characters
  std::string author;  // 20
  std::string group;   // 20
  std::string date;    // CCYYMMDD
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::uint16_t tInfo1 = 0;  // width of character art
  std::uint16_t tInfo2 = 0;  // its height in lines
  std::uint16_t tInfo3 = 0;
  std::uint16_t tInfo4 = 0;
  std::uint8_t commentCount = 0;  // as the record says
  std::uint8_t flags = 0;
  std::string fontName;               // TInfoS, 22 characters
  std::vector<std::string> comments;  // the lines found before the record
};

struct SauceBlock {
  SauceRecord record;
  // Bytes the block takes at the end: from its Ctrl-Z (when the byte before
  // the comments or the record is one) to the end of the file.
  std::size_t size = 0;
};

// The block at the end of `tail`, the last bytes of a file (or all of it).
// The record must be the last 128 bytes and begin "SAUCE00". Its comment
// lines are read when a "COMNT" block of the count it names lies right
// before it; a count that points before the tail, or no "COMNT" there,
// leaves the record without comments and the block starting at the record.
std::optional<SauceBlock> parseSauce(std::string_view tail);

// Flag bit 0 of character or binary text art: drawn for bright backgrounds
// in place of blinking (iCE colours).
bool iceColours(const SauceRecord& r);
// A record that says Avatar: character data, file type 5.
bool avatarRecord(const SauceRecord& r);

// The record as the viewer shows it, one field a line (CP437, each at most
// 78 characters), the comment lines last. `size`, when given, stands for the
// width and height the record gives: the size the piece is drawn at, where
// the record's is not (a BinaryText record keeps its width elsewhere, a
// width may be more than is drawn).
std::vector<std::string> sauceInfoLines(const SauceRecord& r, std::string_view size = {});

// One line of those: the label, then the value from column 18.
std::string sauceInfoLine(std::string_view label, const std::string& value);

// The title with the author and the group as far as `width` allows, for the
// browser's description column; empty when the record has no title.
std::string sauceDescription(const SauceRecord& r, std::size_t width);

}  // namespace vorlan
