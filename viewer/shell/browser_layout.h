// Where the browser writes on its 80x25 frame, and in which colours. The
// frame itself (legends, panel borders, the settings' labels) comes drawn;
// these are the cells the browser fills in.
#pragma once

#include "viewer/console/console.h"
#include "viewer/graphics/text_effects.h"

namespace vorlan {

// The list: five rows, each a tag mark, a name and a description.
inline constexpr int kListTop = 20;
inline constexpr int kListBottom = 24;
inline constexpr int kListRows = kListBottom - kListTop + 1;
inline constexpr int kTagCol = 2;
inline constexpr int kNameCol = 3;
// The name area, columns 3-18, cleared before a name is written; its last
// column is shared with the more-above and more-below marks.
inline constexpr int kNameWidth = 16;
inline constexpr int kDescriptionCol = 20;
inline constexpr int kDescriptionWidth = 29;
inline constexpr TextPos kMoreAboveAt{kListTop, 18};
inline constexpr TextPos kMoreBelowAt{kListBottom, 18};

// The settings panel, right of its labels.
inline constexpr TextPos kDelayGaugeAt{20, 58};
inline constexpr TextPos kViewModeAt{21, 57};
inline constexpr TextPos kMaskAt{22, 57};
// The mask prompts put their field where the mask is shown: "*." and room
// for the answer, typed at kMaskInputAt.
inline constexpr TextPos kMaskFieldAt = kMaskAt;
inline constexpr int kMaskFieldWidth = 21;
inline constexpr TextPos kMaskInputAt{22, 59};
inline constexpr int kMaskInputLength = 3;
inline constexpr TextPos kGifResolutionAt{23, 59};
inline constexpr TextPos kScrollbackAt{24, 62};

// The title bar: the marquee, and the scan's message over it.
inline constexpr TextPos kMarqueeAt{17, 26};

// The row of the mask prompts and of short messages.
inline constexpr int kPromptRow = 15;

// The function-key legends stand on kLegendRow (the frame's row 14); the
// left bracket of legend F1..F8 is at column 5, 15, ... 75.
constexpr int legendColumn(int fKey) { return 5 + 10 * (fKey - 1); }

// Two cells the frame drawing leaves to the start-up.
inline constexpr TextPos kFrameMarkAt{20, 57};
inline constexpr TextPos kFrameCornerAt{25, 80};

// The help window over rows 14-25: its counter and eight text rows.
inline constexpr int kHelpFirstRow = 14;
inline constexpr TextPos kHelpCounterAt{15, 30};
inline constexpr TextPos kHelpTextAt{17, 2};

// Attributes.
inline constexpr int kFieldAttr = 3;          // cyan on black: settings, names, cleared areas
inline constexpr int kHighlightAttr = 0x1B;   // light cyan on blue: the highlighted name
inline constexpr int kTagAttr = 9;            // light blue: the tag mark
inline constexpr int kMoreAttr = 7;           // light grey: the more-above/below marks
inline constexpr int kMarqueeAttr = 0x70;     // black on light grey
inline constexpr int kMarqueeLitAttr = 0x79;  // light blue on light grey: the moving pair
inline constexpr int kMessageAttr = 0x0F;     // white: a short message on the prompt row
inline constexpr int kHiddenAttr = 0;         // black on black
inline constexpr int kFrameMarkAttr = 15;
inline constexpr int kFrameCornerAttr = 0x78;
inline constexpr int kHelpCounterAttr = 8;  // dark grey
inline constexpr int kHelpTextAttr = 3;

}  // namespace vorlan
