// The 640x480 overview of a piece: its pixels (overview_pixels.h) drawn as
// the art is read, with the delay keys, then the end prompt.
//
// The overview is a screen of the interpreter's state layer
// (overview_screen.cpp) with its own position and attribute, and a lane of
// its own in the reader (its own escape state and parameters; it shares the
// music skipping and the Avatar count, cleared on ESC, with the text forms).
// It shares the saved cursor (ESC [ s / u) with the text forms. Avatar codes
// are not interpreted here: ^V, ^Y and their arguments are drawn as
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sequential_file.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/screens/overview_pixels.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

// The band dips over the status text and comes back up; then the file name
// and the keys; one key press answers: Esc stops the sequence of tagged
// files, any other key goes on.
ViewEnd miniEndPrompt(Engine& e, std::string_view shownName);

// The overview of an open file (its first artBytes bytes, up to a Ctrl-Z),
// from the mode switch to the end prompt and back to text mode. The file is
// closed on return.
ViewEnd showMiniature(Engine& e, platform::SequentialFile& file, std::string_view shownName,
                      std::size_t artBytes = SIZE_MAX);

// The overview of a piece read into cells, row after row; a piece wider
// than 80 columns is laid out at its own width, scaled to fill the screen
// (wideOverview). Keys and prompt as for a file; a modem's line brings in the
// piece's `pieceBytes` bytes as its cells are drawn.
ViewEnd showMiniatureCells(Engine& e, const CellArt& art, std::int64_t pieceBytes,
                           std::string_view shownName);

}  // namespace vorlan
