// Viewing one text-art file: the status bar, the line-by-line reading loop
// with its delay, pause and stop keys, the pulsing end-of-view prompt, and
// the branches to the scroll-back review and the 640x480 overview.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "viewer/render/art_lines.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

// A number as the viewer shows it: a blank before it unless it is negative.
std::string shownNumber(int n);
// The delay level 1-17 as a percentage, 0 to 100.
int delayPercent(int delay);
// "+" and "-" while a file is viewed: the delay one level up or down, 1-17.
void changeDelay(ViewerSettings& settings, int step);
// A host file name as the screen shows it (CP437 bytes).
std::string shownFileName(const std::string& hostName);

// The status bar of the text views, exactly 80 characters.
std::string statusBarText(std::string_view shownName, int delay);

// For the views' waits for a key: on a machine no one can type on (no front
// end, empty keyboard, no button held) the run ends instead of waiting for ever.
void endIfNoInputCanCome(platform::Machine& m);

// The pulsing "Paused" prompt on a screen row, until a key or a click. With
// the legend Esc stops the sequence of tagged files; any other answer, and
// every answer without the legend, goes on to the next. Its attributes keep
// only `attributeBits` (a piece of 512 characters takes bit 3 for its
// second font).
ViewEnd endOfViewPrompt(Engine& e, int row, bool legend, std::uint8_t attributeBits = 0xFF);

// The reading loop of the text views: each line of the reader is fed to the
// window-form interpreter (an Avatar code's bytes as stored) and one key is
// polled after it ("+" and "-" change the delay and rewrite the status bar
// on statusRow, space pauses until the next key press, Esc stops drawing).
void readingLoop(Engine& e, ArtLineReader& reader, std::string_view shownName, int statusRow);

// Shows the file `name` (a host name, opened in the current directory) in
// the current view mode and says how the user ended the view. Only
// the art is shown, never a SAUCE block after it; ^V and ^Y are Avatar codes
// only in Avatar files, and art made for bright backgrounds gets them
// (blinking off) while it is shown.
ViewEnd viewFile(Engine& e, const std::string& name);

}  // namespace vorlan
