// The browser's rows: subdirectories first, then the files the mask lets
// through, each with its coloured description and its tag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// As many rows as the browser's 16-bit row numbers reach.
inline constexpr int kMaxEntries = 32767;

struct FileEntry {
  // The name exactly as the host spells it, so the file can be opened; a
  // directory's name has a backslash appended, as the list shows it.
  std::string name;
  // Empty, or a colour code character followed by the text shown.
  std::string description;
  // Tagged for viewing.
  bool tagged = false;
  // Whether the row is a directory. Kept beside the backslash so that a
  // host file whose own name ends in a backslash is not taken for one.
  bool directory = false;
  // Whether the row is an art pack: Enter goes into it as into a directory,
  // and like a directory it cannot be tagged for viewing.
  bool archive = false;
};

// Rows 1 .. entryCount in list order; row 0 is never used and every row
// above entryCount reads as an empty name. The table grows as rows are
// written, up to kMaxEntries.
struct FileList {
  std::vector<FileEntry> rows = std::vector<FileEntry>(1);
  int entryCount = 0;
  // Entries the last scan found beyond the list's last row.
  int leftOut = 0;

  FileEntry& row(int i) {
    auto n = static_cast<std::size_t>(i);
    if (i >= 1 && i <= kMaxEntries && n >= rows.size()) rows.resize(n + 1);
    return rows.at(n);
  }
  const FileEntry& row(int i) const { return rows.at(static_cast<std::size_t>(i)); }
  // Any row number, even outside the table, reads safely.
  const FileEntry& rowOrEmpty(int i) const {
    static const FileEntry kEmpty{};
    return i >= 1 && static_cast<std::size_t>(i) < rows.size() ? rows[static_cast<std::size_t>(i)]
                                                               : kEmpty;
  }
};

// ASCII letters to upper case; every other byte is left alone.
inline std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace vorlan
