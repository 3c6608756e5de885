// The two screens the shell draws itself through the interpreter: the help
// window's frame and the credits shown when the viewer ends.
#include <string>

#include "viewer/shell/texts.h"

namespace vorlan {
namespace {

constexpr std::string_view kWhite = "\x1b[0;1;37;40m";
constexpr std::string_view kGrey = "\x1b[0;37;40m";
constexpr std::string_view kDarkGrey = "\x1b[0;1;30;40m";
constexpr std::string_view kCyan = "\x1b[0;36;40m";
constexpr std::string_view kLightCyan = "\x1b[0;1;36;40m";

std::string repeat(char ch, int n) { return std::string(static_cast<std::size_t>(n), ch); }

std::string at(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// A run of `width` copies of ch that fades white -> grey -> dark grey in the
// middle and back out again towards both ends.
std::string fadedRule(char ch, int width) {
  int edge = width / 8;
  int mid = width / 4;
  int centre = width - 2 * edge - 2 * mid;
  std::string out;
  out += kWhite;
  out += repeat(ch, edge);
  out += kGrey;
  out += repeat(ch, mid);
  out += kDarkGrey;
  out += repeat(ch, centre);
  out += kGrey;
  out += repeat(ch, mid);
  out += kWhite;
  out += repeat(ch, edge);
  return out;
}

}  // namespace

std::string helpFrameText(std::string_view title) {
  const char block = '\xDB';
  std::string t = "\x1b[40m" + at(14, 1);
  // Row 14: the top border.
  t += kWhite;
  t += block;
  t += fadedRule('\xDF', 78);
  t += kWhite;
  t += block;
  // Row 15: the window's title on the left, the producers on the right.
  t += at(15, 1) + block;
  t += at(15, 3);
  t += kLightCyan;
  t += "VorlanView";
  t += kCyan;
  t += " 2.1 ";
  t += kWhite;
  t += title;
  const std::string producers = "Vorlan Productions 1994";
  t += at(15, 80 - static_cast<int>(producers.size()));
  t += kDarkGrey;
  t += "Vorlan ";
  t += kGrey;
  t += "Productions ";
  t += kCyan;
  t += "1994";
  t += kWhite;
  t += at(15, 80) + block;
  // Row 16: a dotted rule under the title.
  t += at(16, 1) + block + " ";
  t += kDarkGrey;
  t += repeat('\xFA', 76);
  t += kWhite;
  t += " ";
  t += block;
  // Rows 17-24: the sides of the text area.
  for (int row = 17; row <= 24; ++row) t += at(row, 1) + block + at(row, 80) + block;
  // Row 25: the bottom border; its last cell is written by the caller, as
  // drawing there would scroll the screen.
  t += at(25, 1) + block;
  t += kGrey;
  t += repeat('\xDC', 26);
  t += kDarkGrey;
  t += repeat('\xDC', 26);
  t += kWhite;
  t += repeat('\xDC', 26);
  t += "\x1b[0m";
  return t;
}

std::string creditsText() {
  // Five pieces: clear, rule, the four centred lines, rule, reset.
  std::string clear = "\x1b[40m\x1b[2J";
  std::string rule = fadedRule('\xC4', 80);
  std::string lines;
  lines += at(4, 22);
  lines += kLightCyan;
  lines += "Vorlan-Viewer ";
  lines += kCyan;
  lines += "Version 3.00 ";
  lines += kDarkGrey;
  lines += "on O3/25/95";
  lines += at(5, 29);
  lines += kCyan;
  lines += "Coded by: ";
  lines += kLightCyan;
  lines += "Quazar Nimbel";
  lines += at(6, 36);
  lines += kCyan;
  lines += "Art by: ";
  lines += kLightCyan;
  lines += "RK";
  lines += at(7, 33);
  lines += kCyan;
  lines += "Layout by: ";
  lines += kLightCyan;
  lines += "Tulvo";
  return clear + at(2, 1) + rule + lines + at(9, 1) + rule + "\x1b[0m";
}

}  // namespace vorlan
