// The frame every view of a piece stands in, whatever road draws the piece:
// the status bar under the art with the delay, the pause between rows, the
// pulsing prompt at the end and the text screen given back afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/machine.h"
#include "viewer/render/viewer_settings.h"

namespace vorlan {

struct Engine;

// A host file name as the screen shows it (CP437 bytes).
std::string shownFileName(const std::string& hostName);

// The status bar of the text views, exactly as wide as the screen.
std::string statusBarText(std::string_view shownName, int delay);
// The status bar on a screen row, its attribute keeping only
// `attributeBits` (a piece of 512 characters takes bit 3 for its second
// font, and the viewer's own rows stay in the first).
void writeStatusBar(Engine& e, std::string_view shownName, int row,
                    std::uint8_t attributeBits = 0xFF);

// D (in either case) switches the letters between 8 and 9 dots while a
// piece is shown; true when `key` was that key. The letters the piece asked
// for come back when it is over.
bool switchDotsByKey(platform::Machine& m, const platform::KeyCode& key);

// Space between rows pauses: the next key press resumes, and stays in the
// buffer for the following poll (so repeated spaces step row by row).
void pauseForKey(platform::Machine& m);

// Keys a piece still answers while its prompt pulses (Left and Right pan a
// wide one): true when the piece took the key, which then answers nothing.
using PieceKeys = std::function<bool(const platform::KeyCode&)>;

// The pulsing "Paused" prompt on a screen row, until a key or a click. With
// the legend Esc stops the sequence of tagged files; any other answer, and
// every answer without the legend, goes on to the next. Its attributes keep
// only `attributeBits`, as the status bar's do. Keys `pieceKeys` takes go to
// the piece and the prompt goes on.
ViewEnd endOfViewPrompt(Engine& e, int row, bool legend, std::uint8_t attributeBits = 0xFF,
                        const PieceKeys& pieceKeys = {});

// The end of a view on the text screen: the prompt with its legend on the
// status row, the art window on the displayed page; then the screen as the
// browser takes it back, 25 rows and that window. A piece put on the screen
// whole (not drawn at a cursor) keeps the cursor hidden during the prompt.
ViewEnd endTextView(Engine& e, int statusRow, std::uint8_t attributeBits = 0xFF,
                    bool cursorShown = true, const PieceKeys& pieceKeys = {});

}  // namespace vorlan
