#include "viewer/shell/directory_scan.h"

#include <algorithm>

#include "platform/cp437.h"
#include "viewer/console/console.h"
#include "viewer/render/files/file_kind.h"
#include "viewer/render/files/sauce.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

// The description file is small; anything past this is never looked at.
constexpr std::size_t kDescriptionReadLimit = 64 * 1024;

// A SAUCE title in the description column: two blanks as the kind labels
// have, then as much as the column's 29 cells leave; in the kinds' colour
// for a file whose kind has no label.
constexpr char kSauceTitleCode = '9';
constexpr std::size_t kSauceTitleWidth = kDescriptionWidth - 2;

// One part (name or extension) of a search pattern against the same part
// of a name, both already in upper case.
bool partMatches(std::string_view pattern, std::string_view part) {
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      // A '?' past the end of the name matches nothing at all.
      if (p != '?') return false;
      continue;
    }
    if (p != '?' && p != part[i]) return false;
  }
  return i >= part.size();
}

void splitName(std::string_view name, std::string_view& base, std::string_view& ext) {
  std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension.
  if (dot == std::string_view::npos || dot == 0) {
    base = name;
    ext = {};
    return;
  }
  base = name.substr(0, dot);
  ext = name.substr(dot + 1);
}

// Case-insensitive look-up of a file in a directory, for packs that bring
// the description file in upper case as DOS wrote it.
std::string findFileInAnyCase(platform::DiskState& disk, const std::string& directory,
                              std::string_view name) {
  std::string error;
  auto listing = platform::listDirectory(disk, directory, error);
  if (!listing) return {};
  std::string wanted = upperCase(name);
  for (const auto& entry : *listing)
    if (!entry.directory && upperCase(entry.name) == wanted) return entry.name;
  return {};
}

}  // namespace

bool maskMatches(std::string_view pattern, std::string_view name) {
  std::string p = upperCase(pattern);
  std::string n = upperCase(name);
  if (p == "*.*" || p == "*") return true;
  std::string_view pBase, pExt, nBase, nExt;
  splitName(p, pBase, pExt);
  splitName(n, nBase, nExt);
  return partMatches(pBase, nBase) && partMatches(pExt, nExt);
}

DescriptionTable readDescriptionFile(platform::DiskState& disk, const std::string& startDirectory) {
  DescriptionTable table{};
  std::string path = platform::joinPath(startDirectory, kDescriptionFileName);
  auto bytes = platform::readFileBytes(disk, path, kDescriptionReadLimit);
  if (!bytes) {
    std::string other = findFileInAnyCase(disk, startDirectory, kDescriptionFileName);
    if (!other.empty())
      bytes = platform::readFileBytes(disk, platform::joinPath(startDirectory, other),
                                      kDescriptionReadLimit);
  }
  if (!bytes) return table;
  // Lines end with CR LF; a bare LF (a file edited on the host) ends one
  // too. A Ctrl-Z marks the end of a DOS text file.
  std::string_view text = *bytes;
  std::size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::size_t pos = 0;
  for (int line = 1; line <= kDescriptionLines && pos < text.size(); ++line) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    table[static_cast<std::size_t>(line)] = std::string(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return table;
}

int findEntries(FileList& list, const std::vector<platform::DirectoryEntry>& listing, int count,
                std::string_view pattern, int pass, std::string_view fileMask,
                std::string_view keep) {
  bool defaultMask = fileMask == kDefaultMask;
  auto keptName = [&](const std::string& name) { return !keep.empty() && name == keep; };
  std::vector<const platform::DirectoryEntry*> dots, taken;
  for (const auto& entry : listing) {
    // Hidden directories stay out of the list; hidden files are listed, as
    // the system's search for files always returned them.
    if ((entry.hidden && pass == 1) || entry.directory != (pass == 1)) continue;
    if (entry.name == "." || entry.name == "..") {
      dots.push_back(&entry);
      continue;
    }
    // A pack is a folder to walk into: every mask lists it, as it lists
    // the folders.
    if (pass == 2 && !entry.archive && !keptName(entry.name)) {
      if (!maskMatches(pattern, entry.name)) continue;
      if (defaultMask && !listedByDefaultMask(entry.name)) continue;
    }
    taken.push_back(&entry);
  }
  // The host hands entries out in no useful order; sort each pass by the
  // name as the user reads it, the exact name settling ties.
  std::stable_sort(taken.begin(), taken.end(), [](const auto* a, const auto* b) {
    std::string ua = upperCase(a->name), ub = upperCase(b->name);
    return ua != ub ? ua < ub : a->name < b->name;
  });
  taken.insert(taken.begin(), dots.begin(), dots.end());
  for (const auto* entry : taken) {
    if (count >= kMaxEntries) {
      ++list.leftOut;
      continue;
    }
    FileEntry& row = list.row(++count);
    row.name = entry->directory ? entry->name + "\\" : entry->name;
    row.directory = entry->directory;
    row.archive = entry->archive;
  }
  return count;
}

void describeEntries(FileList& list, const DescriptionTable& table,
                     const SauceTitleLookup& sauceTitle) {
  for (int d = 1; d <= list.entryCount; ++d) {
    FileEntry& row = list.row(d);
    row.tagged = false;
    row.description.clear();
    const std::string shown = platform::utf8ToCp437(row.name);
    std::string key = (upperCase(shown) + std::string(12, ' ')).substr(0, 12);
    for (int e = 1; e <= kDescriptionLines; ++e) {
      const std::string& line = table[static_cast<std::size_t>(e)];
      if (line.size() >= 12 && line.compare(0, 12, key) == 0)
        row.description = line.size() > 19 ? line.substr(19) : std::string();
    }
    if (!row.description.empty()) continue;
    const std::string label = row.archive ? packLabel(shown) : kindLabel(shown);
    // A pack's own bytes are no art; an entry inside a pack would be
    // unpacked whole only to find its record.
    if (!row.directory && !row.archive && sauceTitle) {
      std::string title = sauceTitle(row.name);
      if (!title.empty()) {
        // Set in like the kind labels, in their colour.
        row.description = (label.empty() ? kSauceTitleCode : label[0]) + std::string("  ") + title;
        continue;
      }
    }
    row.description = label;
  }
}

std::string sauceTitleOf(platform::DiskState& disk, const std::string& hostName,
                         platform::UnpackBudget* budget) {
  auto tail = platform::readFileTail(disk, hostName, kSauceRecordSize, budget);
  if (!tail) return {};
  auto block = parseSauce(tail->bytes);
  return block ? sauceDescription(block->record, kSauceTitleWidth) : std::string();
}

std::optional<std::string> scanDirectory(platform::Machine& m, const ViewerSettings& settings,
                                         FileList& list, std::string_view keep) {
  writeText(m, kReadingDirMessage, kMarqueeAt, kMarqueeAttr, 0);
  DescriptionTable table = readDescriptionFile(m.disk, settings.startDirectory);
  list.rows.assign(1, FileEntry{});
  list.entryCount = 0;
  list.leftOut = 0;

  std::string error;
  auto listing = platform::listDirectory(m.disk, ".", error);
  if (!listing) return error;
  int count = findEntries(list, *listing, 0, "*.*", 1, settings.fileMask);
  std::string pattern = settings.fileMask == kDefaultMask ? std::string("*.*") : settings.fileMask;
  count = findEntries(list, *listing, count, pattern, 2, settings.fileMask, keep);
  list.entryCount = count;
  // Entries in a pack are unpacked to reach their records only within a
  // budget for the whole folder.
  platform::UnpackBudget budget;
  describeEntries(list, table, [&m, &budget](const std::string& name) {
    return sauceTitleOf(m.disk, name, &budget);
  });
  return std::nullopt;
}

}  // namespace vorlan
