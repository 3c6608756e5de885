// vorlan-render: draws a piece of text art with the viewer's engine, without
// opening the viewer, and prints the result as coloured terminal text, as
// rows of cells, or as a PNG drawn with the viewing font.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/display/snapshot.h"
#include "platform/sequential_file.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/art_file.h"
#include "viewer/render/art_render.h"

namespace {

const char* kVersion = "vorlan-render (VorlanView) 3.0";

const char* kUsage =
    "usage: vorlan-render [--rows N] [--cells | --out FILE.png] [--ice] [--avatar] FILE\n"
    "       vorlan-render [--rows N] [--ice] [--avatar] --out-dir DIR FILE...\n"
    "       vorlan-render --info FILE\n"
    "  Draws FILE (ANSI or Avatar art, or plain text) as the viewer's 25-line view\n"
    "  does, into an 80-column window of N rows (default 25, at most 4000).\n"
    "  --cells        print the window as rows of character/attribute hex pairs\n"
    "  --out FILE.png write the rows the art reached as a picture in the viewing\n"
    "                 font\n"
    "  --out-dir DIR  write each FILE's picture to DIR, named as the file with\n"
    "                 .png added (LOGO.ANS gives DIR/LOGO.ANS.png); a second file\n"
    "                 of the same name is an error, never written over the first\n"
    "  Without any of these, the window is printed as text with colour escapes.\n"
    "  --ice          bright backgrounds in place of blinking (iCE colours), as\n"
    "                 a SAUCE record can ask\n"
    "  --avatar       ^V and ^Y are Avatar codes, as in .AVT files and files whose\n"
    "                 SAUCE record says Avatar\n"
    "  --info         print the file's SAUCE record\n"
    "  --version      print the program's version\n";

// A problem on stderr. Names in it are shown as the screen would show them,
// so that one holding control bytes cannot steer the terminal.
void complain(const std::string& text) {
  std::cerr << "vorlan-render: " << platform::visibleOnTerminal(text) << "\n";
}

int usageError(const std::string& message) {
  complain(message);
  std::cerr << kUsage;
  return 2;
}

// The record as lines of text, or a line saying there is none.
void printInfo(const std::string& path, const vorlan::ArtFileFacts& facts) {
  if (!facts.sauce) {
    std::cout << platform::visibleOnTerminal(path) << ": no SAUCE record\n";
    return;
  }
  for (std::string line : vorlan::sauceInfoLines(*facts.sauce)) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << platform::cp437ToUtf8(line) << "\n";
  }
}

struct DrawOptions {
  int rows = 25;
  bool ice = false;
  bool avatar = false;
};

// Opens an art file, or says on stderr why it cannot be read. The art may
// lie in a pack: PACK.ZIP/LOGO.ANS.
bool openArt(platform::DiskState& disk, platform::SequentialFile& file, const std::string& path) {
  std::string error;
  // A name that ends in '/' is a folder (PACK.ZIP/ is the pack's inside),
  // never the art of a file.
  if (!path.empty() && path.back() == '/')
    error = std::strerror(EISDIR);
  else if (file.open(disk, path, error))
    return true;
  complain(path + ": " + error);
  return false;
}

// Draws one file, or says on stderr why it cannot be read.
bool drawFile(const std::string& path, const DrawOptions& options, vorlan::RenderedArt& art) {
  platform::DiskState disk;
  platform::SequentialFile file;
  if (!openArt(disk, file, path)) return false;
  vorlan::ArtFileFacts facts = vorlan::readArtFacts(disk, path);
  facts.avatar = facts.avatar || options.avatar;
  // An art pack may bring its own fonts, beside the art.
  std::string fontDirectory = platform::parentPath(disk, path);
  vorlan::ArtLineReader reader = vorlan::artLinesFromFile(file);
  vorlan::keepToArt(reader, facts);
  art = vorlan::renderArt(reader, options.rows, fontDirectory, facts.ice || options.ice);
  return true;
}

// The picture covers the rows the art reached, not the whole window: the
// rows below are dropped from `art` first, so that they are never copied.
bool writePicture(const std::string& path, vorlan::RenderedArt& art) {
  art.rows = art.drawnRows;
  art.cells.resize(static_cast<std::size_t>(art.rows) * vorlan::kRowBytes);
  std::string problem = platform::writeTextPng(path, vorlan::artFrame(art));
  if (problem.empty()) return true;
  complain(problem);
  return false;
}

// Each file to DIR/NAME.png; a file that fails is reported and the others
// are still drawn.
int drawAll(const std::string& dir, const std::vector<std::string>& paths,
            const DrawOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    complain(dir + ": no such folder");
    return 1;
  }
  std::map<std::string, std::string> written;  // picture -> the file drawn into it
  int status = 0;
  for (const std::string& path : paths) {
    vorlan::RenderedArt art;
    if (!drawFile(path, options, art)) {
      status = 1;
      continue;
    }
    std::string picture = dir + "/" + path.substr(path.find_last_of('/') + 1) + ".png";
    auto [earlier, fresh] = written.emplace(picture, path);
    if (!fresh) {
      complain(path + ": left out: " + picture + " already holds the picture of " +
               earlier->second);
      status = 1;
    } else if (!writePicture(picture, art)) {
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  DrawOptions options;
  bool cells = false, info = false;
  std::string outPath, outDir;
  std::vector<std::string> inPaths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << kVersion << "\n";
      return 0;
    }
    if (arg == "--rows") {
      if (++i >= argc) return usageError("--rows needs a number");
      char* end = nullptr;
      long n = std::strtol(argv[i], &end, 10);
      if (!*argv[i] || *end || n < 1 || n > vorlan::kMaxRenderRows)
        return usageError("--rows takes a number from 1 to 4000");
      options.rows = static_cast<int>(n);
    } else if (arg == "--cells") {
      cells = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--ice") {
      options.ice = true;
    } else if (arg == "--avatar") {
      options.avatar = true;
    } else if (arg == "--out") {
      if (++i >= argc) return usageError("--out needs a file name");
      outPath = argv[i];
    } else if (arg == "--out-dir") {
      if (++i >= argc || !*argv[i]) return usageError("--out-dir needs a folder");
      outDir = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      inPaths.push_back(arg);
    }
  }
  if (inPaths.empty()) return usageError("no art file given");
  if (int(cells) + int(!outPath.empty()) + int(!outDir.empty()) > 1)
    return usageError("--cells, --out and --out-dir exclude each other");
  if (info && (cells || !outPath.empty() || !outDir.empty()))
    return usageError("--info draws nothing");
  if (!outDir.empty()) return drawAll(outDir, inPaths, options);
  if (inPaths.size() > 1) return usageError("one art file at a time, or --out-dir");
  const std::string& inPath = inPaths.front();

  if (info) {
    platform::DiskState disk;
    platform::SequentialFile file;
    if (!openArt(disk, file, inPath)) return 1;
    printInfo(inPath, vorlan::readArtFacts(disk, inPath));
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  vorlan::RenderedArt art;
  if (!drawFile(inPath, options, art)) return 1;
  if (cells) {
    std::cout << platform::snapshotCells(vorlan::artFrame(art));
  } else if (!outPath.empty()) {
    if (!writePicture(outPath, art)) return 1;
  } else {
    std::cout << vorlan::artTerminalText(art);
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
