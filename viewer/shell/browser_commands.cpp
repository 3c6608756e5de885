// What the browser's keys do: a table from key to command, the letter jump,
// and the longer commands (the mask prompts, entering a directory, viewing
// the tagged files).
#include "viewer/shell/browser.h"

#include "platform/cp437.h"
#include "platform/disk.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/graphics/show_gif.h"
#include "viewer/graphics/text_effects.h"
#include "viewer/render/files/file_kind.h"
#include "viewer/render/state/interpreter.h"
#include "viewer/render/views/file_view.h"
#include "viewer/shell/browser_keys.h"
#include "viewer/shell/browser_layout.h"
#include "viewer/shell/edit_field.h"
#include "viewer/shell/file_info.h"
#include "viewer/shell/prompts.h"
#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

namespace k = platform::key;

// The row under the highlight, or nothing when the highlight stands on an
// empty row (an empty list, a click below the last entry).
FileEntry* highlightedEntry(Viewer& v) {
  int i = highlightedRow(v.browser);
  if (i < 1 || i > v.files.entryCount) return nullptr;
  return &v.files.row(i);
}

bool anyTagged(const FileList& list) {
  for (int i = 1; i <= list.entryCount; ++i)
    if (list.row(i).tagged) return true;
  return false;
}

// The field under the mask prompts, back to blanks, and the prompt swept out.
void closePrompt(Viewer& v, std::string_view prompt) {
  platform::Machine& m = v.machine;
  writeText(m, std::string(kMaskFieldWidth, ' '), kMaskFieldAt, kFieldAttr, 0);
  promptSweepOut(m, prompt);
  writeText(m, std::string(8, ' '), {kPromptRow, 1}, kHiddenAttr, 0);
}

// The answer to a mask prompt: the prompt swept in, "*." and room for an
// extension of up to three characters.
std::string askExtension(Viewer& v, std::string_view prompt) {
  platform::Machine& m = v.machine;
  promptSweepIn(m, prompt);
  writeText(m, kMaskField, kMaskFieldAt, kFieldAttr, 0);
  return editField(m, kMaskInputAt, kMaskInputLength, "");
}

// With nothing tagged, Enter views the highlighted file.
void tagHighlightedWhenNoneIs(Viewer& v) {
  if (anyTagged(v.files)) return;
  if (FileEntry* row = highlightedEntry(v)) row->tagged = true;
}

// The screen a file is shown on: the browser wiped away, the viewing font,
// and 50 rows for the 50-line mode. The view sets its own window in them.
void prepareViewingScreen(Viewer& v) {
  platform::Machine& m = v.machine;
  ViewerSettings& s = v.engine.settings;
  screenWipe(m, kRandomWipe);
  loadScreenFont(m, s, 2);
  if (s.viewMode == ViewMode::Lines50) setTextRows(m, kTallScreenRows);
}

// A picture goes to the GIF display, anything else to the text-art viewing.
ViewEnd showFile(Viewer& v, const std::string& name) {
  platform::Machine& m = v.machine;
  ViewerSettings& s = v.engine.settings;
  if (isGifName(name)) {
    // Without a usable picture mode the picture is passed over.
    if (v.resolutions.count > 1) showGif(m, v.kit, name, s.gifResolution);
    retraceDelay(m, 500);
    return ViewEnd::Next;
  }
  return viewFile(v.engine, name);
}

// The commands. Each returns where the loop goes on.

BrowserStep lessDelay(Viewer& v) {
  delayDown(v.engine.settings);
  return BrowserStep::Poll;
}

BrowserStep moreDelay(Viewer& v) {
  delayUp(v.engine.settings);
  return BrowserStep::Poll;
}

BrowserStep stepDelay(Viewer& v) {
  delayStepF6(v.engine.settings);
  return BrowserStep::Draw;
}

BrowserStep runHome(Viewer& v) {
  v.browser.autoMove = kMoveHome;
  return BrowserStep::Draw;
}

BrowserStep runEnd(Viewer& v) {
  v.browser.autoMove = kMoveEnd;
  return BrowserStep::Draw;
}

BrowserStep pageUp(Viewer& v) {
  v.browser.autoMove = kMovePgUp;
  v.browser.autoMoveCount = 0;
  return BrowserStep::Draw;
}

BrowserStep pageDown(Viewer& v) {
  v.browser.autoMove = kMovePgDn;
  v.browser.autoMoveCount = 0;
  return BrowserStep::Draw;
}

BrowserStep stepUp(Viewer& v) {
  moveUp(v.browser);
  return BrowserStep::Draw;
}

BrowserStep stepDown(Viewer& v) {
  moveDown(v.browser, v.files.entryCount);
  return BrowserStep::Draw;
}

BrowserStep leave(Viewer& v) {
  platform::changeDirectory(v.machine.disk, v.engine.settings.startDirectory);
  return BrowserStep::Quit;
}

// Space: a file's tag flips and the highlight steps down; a directory (or a
// pack) cannot be tagged.
BrowserStep toggleTag(Viewer& v) {
  FileEntry* row = highlightedEntry(v);
  if (row && !row->directory && !row->archive) {
    row->tagged = !row->tagged;
    v.browser.autoMove = kMoveAfterTag;
  }
  return BrowserStep::Draw;
}

BrowserStep tagMatching(Viewer& v) {
  tagByMask(v);
  return BrowserStep::Draw;
}

BrowserStep untagAll(Viewer& v) {
  for (FileEntry& row : v.files.rows) row.tagged = false;
  return BrowserStep::Draw;
}

BrowserStep askMask(Viewer& v) {
  changeMask(v);
  return BrowserStep::Enter;
}

// F4: scroll-back off, or on with as many lines as were set aside.
BrowserStep switchScrollback(Viewer& v) {
  ViewerSettings& s = v.engine.settings;
  platform::Machine& m = v.machine;
  if (s.scrollbackFrames == s.scrollbackCapacity) {
    vanishText(m, scrollbackFramesText(s), kScrollbackAt);
    s.scrollbackFrames = 0;
    revealText(m, kScrollbackOff, kScrollbackAt);
  } else {
    vanishText(m, kScrollbackOffVanish, kScrollbackAt);
    s.scrollbackFrames = s.scrollbackCapacity;
    revealText(m, scrollbackFramesText(s), kScrollbackAt);
    // Scroll-back exists only in the 25-line mode.
    s.viewMode = ViewMode::Lines25;
  }
  return BrowserStep::Draw;
}

BrowserStep nextResolution(Viewer& v) {
  ViewerSettings& s = v.engine.settings;
  if (++s.gifResolution > v.resolutions.count) s.gifResolution = 1;
  revealText(v.machine, resolutionName(v), kGifResolutionAt);
  return BrowserStep::Draw;
}

BrowserStep nextMode(Viewer& v) {
  ViewerSettings& s = v.engine.settings;
  s.viewMode = nextViewMode(s.viewMode);
  revealText(v.machine, viewModeLabel(s.viewMode), kViewModeAt);
  return BrowserStep::Draw;
}

// Enter: a directory (or a pack) is entered, a file starts the viewing of
// the tagged files. An empty row does nothing.
BrowserStep enterOrView(Viewer& v) {
  FileEntry* row = highlightedEntry(v);
  if (!row) return BrowserStep::Draw;
  if (!row->directory && !row->archive) {
    viewTagged(v);
    return BrowserStep::Enter;
  }
  std::string left = platform::lastPathPart(platform::currentDirectory(v.machine.disk));
  bool up = row->name == "..\\";
  const bool pack = row->archive;
  if (!enterDirectory(v, *row)) return BrowserStep::Draw;
  // A mask of packs (*.ZIP) would hide the art in the pack.
  ViewerSettings& s = v.engine.settings;
  if (pack && platform::isArchiveName(s.fileMask)) s.fileMask = kDefaultMask;
  BrowserState& b = v.browser;
  b.listState = ListState::Rescan;
  b.selRow = 1;
  b.topIndex = 0;
  if (up) {
    // Out of a folder or a pack, the highlight runs back to it.
    b.reselectName = left;
    b.reselectPending = 1;
  }
  listWipe(v.machine);
  return BrowserStep::Enter;
}

BrowserStep help(Viewer& v) {
  showHelp(v);
  return BrowserStep::Draw;
}

// F9: what the highlighted file's SAUCE record says; nothing on a directory
// or an empty row.
BrowserStep fileInfo(Viewer& v) {
  FileEntry* row = highlightedEntry(v);
  if (row && !row->directory) showFileInfo(v, row->name);
  return BrowserStep::Draw;
}

struct KeyCommand {
  const KeyCode* key;
  int legend;  // 1..8: the F-key whose legend flashes before the command; 0: none
  BrowserStep (*command)(Viewer&);
};

constexpr KeyCommand kKeyCommands[] = {
    {&k::Left, 0, lessDelay},    {&k::Right, 0, moreDelay},   {&k::Home, 0, runHome},
    {&k::End, 0, runEnd},        {&k::PgUp, 0, pageUp},       {&k::PgDn, 0, pageDown},
    {&k::Up, 0, stepUp},         {&k::Down, 0, stepDown},     {&k::Escape, 0, leave},
    {&k::Space, 0, toggleTag},   {&k::Enter, 0, enterOrView}, {&k::F1, 1, help},
    {&k::F2, 2, askMask},        {&k::F3, 3, nextMode},       {&k::F4, 4, switchScrollback},
    {&k::F5, 5, nextResolution}, {&k::F6, 6, stepDelay},      {&k::F7, 7, tagMatching},
    {&k::F8, 8, untagAll},       {&k::F9, 0, fileInfo},
};

const KeyCommand* commandFor(const KeyCode& key) {
  for (const KeyCommand& c : kKeyCommands)
    if (*c.key == key) return &c;
  return nullptr;
}

bool isLetter(const KeyCode& key) { return key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z'; }

}  // namespace

BrowserStep handleKey(Viewer& v, const KeyCode& key) {
  if (const KeyCommand* c = commandFor(key)) {
    if (c->legend) flashKeyLegend(v.machine, legendColumn(c->legend));
    return c->command(v);
  }
  if (isLetter(key)) jumpToLetter(v.browser, v.files, key[0]);
  return BrowserStep::Draw;
}

bool enterDirectory(Viewer& v, const FileEntry& row) {
  std::string target = row.directory ? row.name.substr(0, row.name.size() - 1) : row.name;
  platform::DiskState& disk = v.machine.disk;
  std::string error;
  std::optional<std::string> problem;
  // A directory that can be entered but not read would leave an empty list
  // with no way back but Escape; try reading it first. A pack that cannot be
  // read says why here.
  if (!platform::listDirectory(disk, target, error))
    problem = error;
  else
    problem = platform::changeDirectory(disk, target);
  if (!problem) return true;
  flashMessage(v.machine, platform::utf8ToCp437(target + ": " + *problem));
  return false;
}

void changeMask(Viewer& v) {
  BrowserState& b = v.browser;
  ViewerSettings& s = v.engine.settings;
  b.reselectName = v.files.rowOrEmpty(highlightedRow(b)).name;
  b.reselectPending = 1;
  b.listState = ListState::Rescan;
  std::string answer = askExtension(v, kMaskPrompt);
  s.fileMask = "*." + answer;
  if (s.fileMask == "*.") s.fileMask = kDefaultMask;
  b.selRow = 1;
  b.topIndex = 0;
  closePrompt(v, kMaskPrompt);
  listWipe(v.machine);
}

void tagByMask(Viewer& v) {
  std::string ext = upperCase(askExtension(v, kTagPrompt));
  if (ext.empty()) ext = "*";
  closePrompt(v, kTagPrompt);
  for (int i = 1; i <= v.files.entryCount; ++i) {
    FileEntry& row = v.files.row(i);
    if (row.directory || row.archive) continue;
    std::string shown = upperCase(platform::utf8ToCp437(row.name));
    if (ext == "*" || shown.find("." + ext) != std::string::npos) row.tagged = true;
  }
}

void viewTagged(Viewer& v) {
  tagHighlightedWhenNoneIs(v);
  for (int l = 1; l <= v.files.entryCount; ++l) {
    FileEntry& row = v.files.row(l);
    if (!row.tagged) continue;
    row.tagged = false;
    if (viewOneFile(v, row.name) == ViewEnd::Stop) break;
  }
}

ViewEnd viewOneFile(Viewer& v, const std::string& name) {
  ViewerSettings& s = v.engine.settings;
  prepareViewingScreen(v);
  s.viewingActive = 1;
  const ViewEnd end = showFile(v, name);
  s.viewingActive = 0;
  return end;
}

}  // namespace vorlan
