// Viewing one file of art: which road shows it (the reading loop of the
// text views, the scroll-back review, the 640x480 overview, or the roads of
// art read into cells), and the reading loop itself, line by line with its
// delay, pause and stop keys. The frame around every road (status bar,
// prompt, the screen given back) is in view_frame.h.
#pragma once

#include <string>
#include <string_view>

#include "viewer/render/reading/art_lines.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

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
