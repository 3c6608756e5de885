// The one loop that feeds a piece of art to a screen: the bytes come from
// an ArtLineReader, go through the reader of art under the line rule, and
// at each pacing point (a line end, or so many bytes without one) the
// caller may look at the keys or stop.
#pragma once

#include <cstddef>

#include "viewer/render/reading/art_line_rule.h"
#include "viewer/render/reading/art_lines.h"

namespace vorlan {

struct Engine;

// The screens' entries for art under the line rule: a reading of `bytes`,
// and the end of the art (true when the page filled up).
ReadResult readWindowArt(Engine& e, LineRule& rule, std::string_view bytes);
bool endWindowArt(Engine& e, LineRule& rule);
ReadResult readPageArt(Engine& e, LineRule& rule, std::string_view bytes);
bool endPageArt(Engine& e, LineRule& rule);
// Whether the page form's reading now takes an Avatar code's bytes.
bool collectingPageArt(const Engine& e);
ReadResult readOverviewArt(Engine& e, LineRule& rule, std::string_view bytes);
bool endOverviewArt(Engine& e, LineRule& rule);

struct ArtScreen {
  ReadResult (*read)(Engine&, LineRule&, std::string_view);
  bool (*end)(Engine&, LineRule&);
};
inline constexpr ArtScreen kWindowArt{readWindowArt, endWindowArt};
inline constexpr ArtScreen kPageArt{readPageArt, endPageArt};
inline constexpr ArtScreen kOverviewArt{readOverviewArt, endOverviewArt};

enum class FeedEnd {
  Ended,    // the art ended (reader.ended)
  Full,     // the page is full (the art may have ended with it)
  Stopped,  // the caller stopped at a pacing point
};

// Feeds the art until it ends, the page fills up, or atPacingPoint (called
// with ReadStop::LineEnd or ReadStop::Cut, the line rule's state in
// reader.rule) answers false.
template <class AtPacingPoint>
FeedEnd feedArt(Engine& e, ArtLineReader& reader, const ArtScreen& screen,
                AtPacingPoint&& atPacingPoint) {
  for (;;) {
    const std::string_view bytes = artAhead(reader);
    ReadResult r;
    if (bytes.empty()) {
      r.stop = ReadStop::End;
    } else {
      r = screen.read(e, reader.rule, bytes);
      takeArt(reader, r.taken);
    }
    switch (r.stop) {
      case ReadStop::Taken: break;
      case ReadStop::End:
        reader.ended = true;
        return screen.end(e, reader.rule) ? FeedEnd::Full : FeedEnd::Ended;
      case ReadStop::Full: return FeedEnd::Full;
      case ReadStop::LineEnd:
      case ReadStop::Cut:
        if (!atPacingPoint(r.stop)) return FeedEnd::Stopped;
        break;
    }
  }
}

// The whole art into the window at once; no keys are looked at.
inline void feedArt(Engine& e, ArtLineReader& reader) {
  feedArt(e, reader, kWindowArt, [](ReadStop) { return true; });
}

}  // namespace vorlan
