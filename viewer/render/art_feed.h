// Feeding a file's bytes to the interpreter's window form as the viewer
// reads them: cut by the line rule outside Avatar codes, exactly as stored
// while an Avatar code collects its command and argument bytes.
#pragma once

#include <cstddef>

#include "viewer/render/art_lines.h"

namespace vorlan {

struct Engine;

// While the interpreter collects an Avatar code's bytes, they go to it from
// the reader one at a time, as stored. Returns how many were fed.
std::size_t feedStoredBytes(Engine& e, ArtLineReader& reader);

// The whole art at once: each piece, CR LF after each line, the Avatar
// codes' bytes as stored. No keys are looked at.
void feedArt(Engine& e, ArtLineReader& reader);

}  // namespace vorlan
