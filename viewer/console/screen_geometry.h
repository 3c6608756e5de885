// The shape of the text screen every view of the viewer is written on: 80
// columns of two bytes each (the character, then its attribute) and 25 rows,
// or 50 in the 50-line view. Text art is drawn on the rows above the status
// row.
#pragma once

namespace vorlan {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
// Rows lie this many bytes apart in video memory, in a saved screen and in
// the surfaces that stand in for video memory.
inline constexpr int kRowBytes = 2 * kScreenCols;
inline constexpr int kScreenBytes = kScreenRows * kRowBytes;

// The page the art is drawn on: the screen above its status row.
inline constexpr int kPageCols = kScreenCols;
inline constexpr int kPageRows = kScreenRows - 1;

// The 50-line view's screen, of 8x8 letters: the art on the rows above its
// status row, which is the last.
inline constexpr int kTallScreenRows = 50;
inline constexpr int kTallPageRows = kTallScreenRows - 1;

}  // namespace vorlan
