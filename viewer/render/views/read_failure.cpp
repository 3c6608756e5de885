#include "viewer/render/views/read_failure.h"

#include "platform/cp437.h"
#include "viewer/console/console.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/console/wrap_text.h"
#include "viewer/render/engine.h"
#include "viewer/render/screens/text_screen.h"
#include "viewer/render/views/view_frame.h"

namespace vorlan {
namespace {

constexpr int kFirstReasonRow = 3;
constexpr int kReasonAttr = 7;
// Room below the prompt in the shortest art window, and a row to spare.
constexpr std::size_t kMaxReasonLines = kPageRows - kFirstReasonRow - 1;

}  // namespace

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
