#include "viewer/shell/file_info.h"

#include <algorithm>

#include "platform/cp437.h"
#include "viewer/console/wrap_text.h"
#include "viewer/render/letters/art_letters.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/pieces/art_shape.h"
#include "viewer/render/views/cell_art_view.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/help.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

// The file's name stands where the help shows its counter, up to the
// producers' line on the right of the frame.
constexpr std::size_t kShownNameWidth = 26;

}  // namespace

std::string fileInfoHeading(std::string_view shownName, int top, int textLines) {
  if (textLines <= kHelpVisibleLines) return std::string(shownName.substr(0, kShownNameWidth));
  const std::string counter = numberText(top + 1) + " /" + numberText(textLines);
  std::string heading(shownName.substr(0, kShownNameWidth - counter.size() - 1));
  heading += " " + counter;
  heading.resize(kShownNameWidth, ' ');
  return heading;
}

std::vector<std::string> fileInfoLines(const std::optional<SauceRecord>& sauce,
                                       std::string_view unreadable,
                                       const std::vector<std::string>& form, int ownFontLines,
                                       std::string_view size) {
  std::vector<std::string> lines(1);
  if (!unreadable.empty()) {
    // Not "no record": the file could not be read to look.
    for (const std::string& line :
         wrapText(platform::utf8ToCp437(std::string(unreadable)), kHelpLineWidth - 1))
      lines.push_back(" " + line);
  } else if (sauce) {
    for (const std::string& line : sauceInfoLines(*sauce, size)) lines.push_back(line);
  } else {
    lines.emplace_back(kNoSauce);
  }
  if (unreadable.empty()) {
    // The form and the letters in force, before the record's "Comments:"
    // line and its comments, which stay last.
    const std::size_t comments = sauce ? sauce->comments.size() + 1 : 0;
    std::vector<std::string> letters = letterInfoLines(artLetters(sauce, ownFontLines), true);
    letters.insert(letters.begin(), form.begin(), form.end());
    lines.insert(lines.end() - static_cast<std::ptrdiff_t>(comments), letters.begin(),
                 letters.end());
  }
  for (std::string& line : lines) line.resize(kHelpLineWidth, ' ');
  return lines;
}

void showFileInfo(Viewer& v, const std::string& hostName) {
  platform::Machine& m = v.machine;
  platform::SequentialFile file;
  const ArtFileFacts facts = openArtFile(m.disk, hostName, file);
  // Text at the screen's width is the viewer's own matter; every other
  // piece says what it is drawn as, or why it is not.
  std::vector<std::string> form;
  std::string size;
  if (shownAsCells(facts)) {
    const ArtShape shape = artShape(file, facts);
    form = shapeInfoLines(facts, shape);
    if (facts.sauce) size = shapeSizeText(*facts.sauce, facts, shape);
  }
  file.close();
  const std::vector<std::string> lines =
      fileInfoLines(facts.sauce, facts.unreadable, form, facts.ownFontLines, size);
  const std::vector<std::uint8_t> saved = openLowerWindow(v, kFileInfoTitle);
  const std::string shown = platform::utf8ToCp437(hostName);
  const int textLines = static_cast<int>(lines.size()) - 1;
  const int last = std::max(0, textLines - kHelpVisibleLines);
  int top = 0;
  auto show = [&] {
    writeText(m, fileInfoHeading(shown, top, textLines), kHelpCounterAt, kHelpCounterAttr, 0);
    showWindowLines(m, lines, top);
  };
  show();
  for (;;) {
    HelpAction action = scrollKey(top, last, last, waitForWindowKey(m));
    if (action == HelpAction::Close) break;
    if (action == HelpAction::Redraw) show();
  }
  closeLowerWindow(v, saved);
}

}  // namespace vorlan
