// vorlan-render: draws a piece of text art with the viewer's engine, without
// opening the viewer, and prints the result as coloured terminal text, as
// rows of cells, or as a PNG drawn with the viewing font.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/cp437.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/display/snapshot.h"
#include "platform/sequential_file.h"
#include "viewer/render/art_file.h"
#include "viewer/render/art_render.h"

namespace {

const char* kUsage =
    "usage: vorlan-render [--rows N] [--cells | --out FILE.png] [--ice] [--avatar] FILE\n"
    "       vorlan-render --info FILE\n"
    "  Draws FILE (ANSI or Avatar art, or plain text) as the viewer's 25-line view\n"
    "  does, into an 80-column window of N rows (default 25, at most 4000).\n"
    "  --cells        print the window as rows of character/attribute hex pairs\n"
    "  --out FILE.png write the window as a picture in the viewing font\n"
    "  Without either, the window is printed as text with colour escapes.\n"
    "  --ice          bright backgrounds in place of blinking (iCE colours), as\n"
    "                 a SAUCE record can ask\n"
    "  --avatar       ^V and ^Y are Avatar codes, as in .AVT files and files whose\n"
    "                 SAUCE record says Avatar\n"
    "  --info         print the file's SAUCE record\n";

int usageError(const std::string& message) {
  std::cerr << "vorlan-render: " << message << "\n" << kUsage;
  return 2;
}

// The record as lines of text, or a line saying there is none.
void printInfo(const std::string& path, const vorlan::ArtFileFacts& facts) {
  if (!facts.sauce) {
    std::cout << path << ": no SAUCE record\n";
    return;
  }
  for (std::string line : vorlan::sauceInfoLines(*facts.sauce)) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << platform::cp437ToUtf8(line) << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 25;
  bool cells = false, info = false, ice = false, avatar = false;
  std::string outPath, inPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--rows") {
      if (++i >= argc) return usageError("--rows needs a number");
      char* end = nullptr;
      long n = std::strtol(argv[i], &end, 10);
      if (!*argv[i] || *end || n < 1 || n > vorlan::kMaxRenderRows)
        return usageError("--rows takes a number from 1 to 4000");
      rows = static_cast<int>(n);
    } else if (arg == "--cells") {
      cells = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--ice") {
      ice = true;
    } else if (arg == "--avatar") {
      avatar = true;
    } else if (arg == "--out") {
      if (++i >= argc) return usageError("--out needs a file name");
      outPath = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else if (inPath.empty()) {
      inPath = arg;
    } else {
      return usageError("one art file at a time");
    }
  }
  if (inPath.empty()) return usageError("no art file given");
  if (cells && !outPath.empty()) return usageError("--cells and --out exclude each other");
  if (info && (cells || !outPath.empty())) return usageError("--info draws nothing");

  // The art may lie in a pack: PACK.ZIP/LOGO.ANS.
  platform::DiskState disk;
  platform::SequentialFile file;
  std::string error;
  if (!file.open(disk, inPath, error)) {
    std::cerr << "vorlan-render: " << inPath << ": " << error << "\n";
    return 1;
  }
  vorlan::ArtFileFacts facts = vorlan::readArtFacts(disk, inPath);
  if (info) {
    printInfo(inPath, facts);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  facts.avatar = facts.avatar || avatar;
  // An art pack may bring its own fonts, beside the art.
  std::string fontDirectory = platform::parentPath(disk, inPath);
  vorlan::ArtLineReader reader = vorlan::artLinesFromFile(file);
  vorlan::keepToArt(reader, facts);
  vorlan::RenderedArt art = vorlan::renderArt(reader, rows, fontDirectory, facts.ice || ice);

  if (cells) {
    std::cout << platform::snapshotCells(vorlan::artFrame(art));
  } else if (!outPath.empty()) {
    std::string problem = platform::writePng(outPath, platform::rasterize(vorlan::artFrame(art)));
    if (!problem.empty()) {
      std::cerr << "vorlan-render: " << problem << "\n";
      return 1;
    }
  } else {
    std::cout << vorlan::artTerminalText(art);
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
