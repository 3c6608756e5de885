// What a picture must be to be written, looked at before anything is
// opened: a name that holds the art being drawn, or something that is not a
// file (a pipe no one reads, a device, a link to one), is refused with the
// reason rather than overwritten or waited on for ever; so is a picture
// larger than a PNG holds.
#pragma once

#include <string>
#include <vector>

namespace render_tool {

// Why the picture of `inputs` cannot be written at `out`, or empty when it
// can: a name that is the same file as one of the inputs (by device and
// inode, however it is spelt or linked; for art in a pack, the pack), or
// that is not a regular file. Standard output, named as /dev/stdout or
// any other link to it, is written wherever it goes.
std::string outputNameProblem(const std::string& out, const std::vector<std::string>& inputs);

// The most pixels a PNG has each way for the programs that read one
// (libpng's own limit): a taller piece is drawn wider (--columns) instead.
inline constexpr long long kMaxPngSide = 1'000'000;

// Why a PNG of width x height pixels cannot be written, or empty.
std::string pictureSizeProblem(long long width, long long height);

}  // namespace render_tool
