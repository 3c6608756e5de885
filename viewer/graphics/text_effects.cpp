#include "viewer/graphics/text_effects.h"

#include <initializer_list>
#include <random>
#include <string>

#include "viewer/console/console.h"

namespace vorlan {
namespace {

using platform::Machine;

constexpr int kFlashAttr = 0x70;   // black on light grey
constexpr int kLegendAttr = 0x08;  // dark grey on black
constexpr int kSweepDelay = 50;
constexpr int kBlankAttr = 3;  // black background: freed cells turn black

void put(Machine& m, std::string_view text, int index, TextPos at, int attr) {
  // Character `index` (1-based) of the text; past the end nothing is written.
  if (index < 1 || index > static_cast<int>(text.size())) return;
  writeText(m, text.substr(static_cast<std::size_t>(index) - 1, 1), {at.row, at.col + index - 1},
            attr, 0);
}

// One sweep: at each step, character i takes the first attribute, i + 1 the
// next, and so on; the head is the last attribute.
void sweep(Machine& m, std::string_view text, TextPos at, std::initializer_list<int> attrs) {
  int length = static_cast<int>(text.size());
  int i = 1;
  do {
    int k = 0;
    for (int attr : attrs) put(m, text, i + k++, at, attr);
    ++i;
    retraceDelay(m, kSweepDelay);
  } while (i <= length);
}

void seedColumn(Machine& m, int column, int width = 1) {
  std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int r = 1; r <= 25; ++r) writeText(m, blanks, {r, column}, kBlankAttr, 0);
}

void blankRow(Machine& m, int row) { writeText(m, std::string(80, ' '), {row, 1}, kBlankAttr, 0); }

}  // namespace

void flashKeyLegend(Machine& m, int column) {
  writeText(m, "\xdd", {kLegendRow, column}, kFlashAttr, 0);
  writeText(m, "\xde", {kLegendRow, column + 3}, kFlashAttr, 0);
  retraceDelay(m, 125);
  writeText(m, "\xdd", {kLegendRow, column}, kLegendAttr, 0);
  writeText(m, "\xde", {kLegendRow, column + 3}, kLegendAttr, 0);
}

void revealText(Machine& m, std::string_view text, TextPos at) { sweep(m, text, at, {3, 11, 15}); }

void vanishText(Machine& m, std::string_view text, TextPos at) {
  sweep(m, text, at, {0, 3, 11, 15});
}

int randomWipeEffect(Machine& m) {
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  return static_cast<int>(fraction(m.random) * kWipeEffects) + 1;
}

void screenWipe(Machine& m, int effect) {
  if (effect == kRandomWipe) effect = randomWipeEffect(m);
  switch (effect) {
    case 1:
      seedColumn(m, 80);
      for (int s = 0; s < 80; ++s) shiftBlockLeft(m, 1, 1, 25, 80, 1);
      break;
    case 2:
      seedColumn(m, 1);
      for (int s = 0; s < 80; ++s) shiftBlockRight(m, 1, 1, 25, 80, 1);
      break;
    case 3:
      seedColumn(m, 40, 2);
      for (int s = 0; s < 40; ++s) {
        shiftBlockLeft(m, 1, 1, 25, 40, 1);
        shiftBlockRight(m, 1, 41, 25, 80, 1);
        retraceDelay(m, 5);
      }
      break;
    case 4:
      seedColumn(m, 1);
      seedColumn(m, 80);
      for (int s = 0; s < 40; ++s) {
        shiftBlockRight(m, 1, 1, 25, 40, 1);
        shiftBlockLeft(m, 1, 41, 25, 80, 1);
        retraceDelay(m, 5);
      }
      break;
    case 5:
      for (int c : {20, 40, 60, 80}) seedColumn(m, c);
      for (int s = 0; s < 40; ++s) {
        for (int band = 1; band <= 61; band += 20) shiftBlockLeft(m, 1, band, 25, band + 19, 1);
        retraceDelay(m, 5);
      }
      break;
    case 6:
      for (int c : {1, 21, 41, 61}) seedColumn(m, c);
      for (int s = 0; s < 40; ++s) {
        for (int band = 1; band <= 61; band += 20) shiftBlockRight(m, 1, band, 25, band + 19, 1);
        retraceDelay(m, 5);
      }
      break;
    case 7:
      for (int s = 0; s < 10; ++s) {
        scrollBlockUp(m, 1, 1, 12, 80, 1);
        scrollBlockUp(m, 13, 1, 25, 80, 1);
        blankRow(m, 12);
        blankRow(m, 25);
        retraceDelay(m, 25);
      }
      break;
    case 8:
      for (int s = 0; s < 10; ++s) {
        scrollBlockDown(m, 1, 1, 12, 80, 1);
        scrollBlockDown(m, 13, 1, 25, 80, 1);
        blankRow(m, 1);
        blankRow(m, 13);
        retraceDelay(m, 25);
      }
      break;
    default: break;
  }
}

}  // namespace vorlan
