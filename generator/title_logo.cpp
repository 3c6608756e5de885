#include "generator/title_logo.h"

namespace generator {

const std::array<LogoLine, 9> titleLogo = {{
    {"                                            ___", 8, {}, 0},
    {"         \\    \\   \\      /   / ____  ____  |   |        /\\   _   _", 8, {}, 0},
    {"          \\    \\   \\    /   / /    \\|  _ \\ |   |       /  \\  |\\  |\\", 8, {}, 0},
    {"           \\    \\   \\  /   /  | \xac  || |_) )|   |      / /\\ \\ | \\ | |", 7, {}, 0},
    {"           /     \\   \\/   /   |    ||  _ / |   |___  / /__\\ \\|  \\| |", 7, {}, 0},
    {"          /       \\      /    |    || | \\ \\|       | |  __  || |\\  |", 7, {}, 0},
    {"         /         \\    /     \\____/|_| \\_\\|_______| |_|  |_||_| \\_|", 15, {}, 0},
    {"                    \\  /              ", 15, "Application Generator", 7},
    {"                     \\/                 ", 15, "by Pellik(vorlan)", 8},
}};

void drawTitleLogo(Console& c, int row) {
  locate(c, row, 1);
  for (const LogoLine& line : titleLogo) {
    setColour(c, line.artColour);
    print(c, line.art);
    if (!line.words.empty()) {
      setColour(c, line.wordsColour);
      print(c, line.words);
    }
    printLine(c);
  }
}

}  // namespace generator
