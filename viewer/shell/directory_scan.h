// Reading the current directory into the browser's list: directories first,
// then the files the mask lets through, each described by the pack's
// description file or by its kind.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/machine.h"
#include "viewer/render/viewer_settings.h"
#include "viewer/shell/file_list.h"

namespace vorlan {

inline constexpr int kDescriptionLines = 100;
inline constexpr const char* kDescriptionFileName = "dra-view.dsc";

// Lines 1 .. 100 of the description file; lines it does not fill are empty.
using DescriptionTable = std::array<std::string, kDescriptionLines + 1>;

// A directory search pattern as the system matched it: name and extension
// matched apart, '*' takes the rest of its part, '?' any one character (or
// none at the end of a part), letters in any case. "*.*" matches every name.
bool maskMatches(std::string_view pattern, std::string_view name);

// Reads the description file of the start directory (which may lie in a
// pack). Every failure (no file, no permission, a directory or a pipe of
// that name) just leaves lines empty.
DescriptionTable readDescriptionFile(platform::DiskState& disk, const std::string& startDirectory);

// One pass over a directory listing: pass 1 takes the directories, pass 2
// the packs, the file named `keep` and the files that match `pattern` (and,
// with the default mask, have a known extension). Hidden directories are
// left out. The pass's entries are added in
// order of their upper-cased names, "." and ".." first, after row `count`;
// never beyond the list's last row (those that do not fit are counted in
// leftOut). Returns the new count.
int findEntries(FileList& list, const std::vector<platform::DirectoryEntry>& listing, int count,
                std::string_view pattern, int pass, std::string_view fileMask,
                std::string_view keep = {});

// The title a file's SAUCE record gives it for the description column
// (with author and group as room allows), or empty; by its host name.
using SauceTitleLookup = std::function<std::string(const std::string& hostName)>;

// Tags cleared, descriptions from the table, else from a file's SAUCE
// title (in its kind's colour), else from each entry's kind.
void describeEntries(FileList& list, const DescriptionTable& table,
                     const SauceTitleLookup& sauceTitle = nullptr);

// The SAUCE title of a file in the current directory, read from its last
// 128 bytes. An entry of a pack is unpacked for it only within the budget.
std::string sauceTitleOf(platform::DiskState& disk, const std::string& hostName,
                         platform::UnpackBudget* budget = nullptr);

// Reads the current directory into the list with the settings' mask (and
// the file named `keep`, which the user asked for by name, whatever the
// mask says). Shows
// "Reading Dir & Sorting Files..." over the marquee while it works. When the
// directory cannot be read the list is left empty and the system's message
// is returned; a directory with more entries than the list holds gives a
// full list and leftOut set.
std::optional<std::string> scanDirectory(platform::Machine& m, const ViewerSettings& settings,
                                         FileList& list, std::string_view keep = {});

}  // namespace vorlan
