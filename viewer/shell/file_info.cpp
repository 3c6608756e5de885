#include "viewer/shell/file_info.h"

#include <algorithm>

#include "platform/cp437.h"
#include "viewer/render/art_file.h"
#include "viewer/render/art_letters.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/help.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

// The file's name stands where the help shows its counter, up to the
// producers' line on the right of the frame.
constexpr std::size_t kShownNameWidth = 26;

}  // namespace

std::vector<std::string> fileInfoLines(const std::optional<SauceRecord>& sauce) {
  std::vector<std::string> lines(1);
  if (sauce)
    for (const std::string& line : sauceInfoLines(*sauce)) lines.push_back(line);
  else
    lines.emplace_back(kNoSauce);
  // The letters in force, before the record's "Comments:" line and its
  // comments, which stay last.
  const std::size_t comments = sauce ? sauce->comments.size() + 1 : 0;
  const std::vector<std::string> letters = letterInfoLines(artLetters(sauce), true);
  lines.insert(lines.end() - static_cast<std::ptrdiff_t>(comments), letters.begin(), letters.end());
  for (std::string& line : lines) line.resize(kHelpLineWidth, ' ');
  return lines;
}

void showFileInfo(Viewer& v, const std::string& hostName) {
  platform::Machine& m = v.machine;
  const std::vector<std::string> lines = fileInfoLines(readArtFacts(m.disk, hostName).sauce);
  const std::vector<std::uint8_t> saved = openLowerWindow(v, kFileInfoTitle);
  std::string shown = platform::utf8ToCp437(hostName).substr(0, kShownNameWidth);
  writeText(m, shown, kHelpCounterAt, kHelpCounterAttr, 0);
  const int last = std::max(0, static_cast<int>(lines.size()) - 1 - kHelpVisibleLines);
  int top = 0;
  showWindowLines(m, lines, top);
  for (;;) {
    HelpAction action = scrollKey(top, last, last, waitForWindowKey(m));
    if (action == HelpAction::Close) break;
    if (action == HelpAction::Redraw) showWindowLines(m, lines, top);
  }
  closeLowerWindow(v, saved);
}

}  // namespace vorlan
