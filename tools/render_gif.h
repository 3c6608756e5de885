// vorlan-render --gif: a piece as it plays, recorded as an animated GIF.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/display/gif_recorder.h"
#include "viewer/render/pictures/art_playback.h"
#include "viewer/render/pictures/art_render.h"

namespace render_tool {

struct GifOptions {
  std::string path;         // --gif; empty: no recording
  int bps = 0;              // --bps
  int delay = 0;            // --delay; 0: not given
  int fps = 10;             // --fps
  double holdSeconds = 3;   // --hold
  double maxSeconds = 600;  // --max-seconds
  // --max-mb: a recording stops where it reaches this many megabytes, as a
  // whole GIF, rather than filling a disk.
  int maxMegabytes = 256;
  bool pacingGiven = false;  // any option but --gif itself was given
};

// The lines of the tool's usage about recording.
extern const char* const kGifUsage;

// Takes argv[i] when it is one of the recording options, with its value
// (moving i on); false when it is none of them. `problem` says what is wrong
// with a value.
bool takeGifOption(int argc, char** argv, int& i, GifOptions& options, std::string& problem);

// What is wrong with the options as a whole, or empty.
std::string gifOptionsProblem(const GifOptions& options);

// A piece drawn for a recording: its cells as the engine gives them, and how
// its picture draws them when not as a VGA draws text (a form stored as
// cells, in its own font and colours).
struct RecordedPiece {
  vorlan::RenderedArt art;
  std::optional<platform::ScreenLook> look;
  std::string note;  // what the recording changes of the picture, to be said
};

// Draws the art, paced and watched as `playback` asks (none: at once), or
// says on stderr why it cannot; the tool's own road, so that the recording
// ends in the picture --out draws.
using ArtDrawing = std::function<bool(const vorlan::ArtPlayback* playback, RecordedPiece&)>;

// Records `inPath` to options.path; the exit status.
int recordGif(const std::string& inPath, const GifOptions& options, const ArtDrawing& draw);

}  // namespace render_tool
