// The browser's screen work and commands, for the loop in browser.cpp and
// for tests that drive one step at a time.
#pragma once

#include <string>

#include "viewer/console/console.h"
#include "viewer/shell/viewer_program.h"

namespace vorlan {

// What the loop does next.
enum class BrowserStep {
  Enter,  // bring the frame back (or read the directory) and draw
  Draw,   // redraw the settings and the list, then poll
  Poll,   // redraw only the gauge and poll
  Quit,   // Escape: the viewer ends
};

// What one poll brought.
struct PollResult {
  KeyCode key;            // the key to act on (empty with the two flags below)
  bool saverRan = false;  // the idle screen saver ran; the frame must come back
  bool redraw = false;    // a click moved the highlight; redraw the list
};

// The first part of the loop: brings the frame in (except right after a
// directory change or a mask change, when it is still on screen), reads the
// directory when the list state asks for it and finds the entry to highlight
// again (the one highlighted before a mask change, a pack just left).
void enterBrowser(Viewer& v);
void drawList(Viewer& v);
// Draws the delay gauge, then polls keyboard and mouse, stepping the marquee,
// until a key, a click or the idle time brings something. An automatic
// movement of the highlight stands in for the key of each pass.
PollResult pollInput(Viewer& v);

// Acts on one key (browser_commands.cpp): F1..F8 first flash their legend,
// then the key's command runs; a letter jumps to the first name starting with
// it; any other key only redraws.
BrowserStep handleKey(Viewer& v, const KeyCode& key);

void changeMask(Viewer& v);
void tagByMask(Viewer& v);
// Shows the tagged files (or the highlighted one when none is) in list order.
void viewTagged(Viewer& v);
// Shows one file of the current directory by its kind, as the viewing of
// the tagged files shows each: the browser wiped away, then the picture or
// the text art. Says whether the user stopped the sequence of tagged files.
ViewEnd viewOneFile(Viewer& v, const std::string& name);
// Changes into a directory (or a pack) of the list. False, with the reason
// shown for a moment, when it cannot be entered or read.
bool enterDirectory(Viewer& v, const FileEntry& row);

// The settings as the panel shows them.
std::string scrollbackFramesText(const ViewerSettings& s);  // lines less the screen, " Frames"
std::string resolutionName(const Viewer& v);                // empty for a choice out of range

}  // namespace vorlan
