#include "viewer/render/read_failure.h"

#include "platform/cp437.h"
#include "viewer/console/console.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/engine.h"
#include "viewer/render/text_screen.h"
#include "viewer/render/view_frame.h"

namespace vorlan {
namespace {

constexpr int kFirstReasonRow = 3;
constexpr int kReasonAttr = 7;
// Room below the prompt in the shortest art window, and a row to spare.
constexpr std::size_t kMaxReasonLines = kPageRows - kFirstReasonRow - 1;

}  // namespace

std::vector<std::string> wrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > width) {
      std::size_t blank = text.substr(0, width + 1).rfind(' ');
      cut = blank == std::string_view::npos || blank == 0 ? width : blank;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

ViewEnd showReadFailure(Engine& e, std::string_view shownName, const std::string& reason) {
  std::string text(shownName);
  text += ": ";
  text += platform::utf8ToCp437(reason);
  std::vector<std::string> lines = wrapText(text, kScreenCols);
  if (lines.size() > kMaxReasonLines) lines.resize(kMaxReasonLines);
  clearWindow(e.machine, e.screen);
  int row = kFirstReasonRow;
  for (const std::string& line : lines) writeText(e.machine, line, {row++, 1}, kReasonAttr, 0);
  return endOfViewPrompt(e, 1, false);
}

}  // namespace vorlan
