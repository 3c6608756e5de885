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
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display/colour_depth.h"
#include "platform/display/output_file.h"
#include "platform/display/png_writer.h"
#include "platform/display/raster.h"
#include "platform/display/snapshot.h"
#include "platform/display/temporary_files.h"
#include "platform/options.h"
#include "platform/sequential_file.h"
#include "tools/cell_art_look.h"
#include "tools/output_checks.h"
#include "tools/render_gif.h"
#include "tools/render_letters.h"
#include "viewer/console/screen_geometry.h"
#include "viewer/render/pictures/art_render.h"
#include "viewer/render/pictures/cell_art_picture.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/pieces/art_shape.h"

namespace {

const char* kVersion = "vorlan-render (VorlanView) 3.0";

const char* kUsage =
    "usage: vorlan-render [--rows N] [--columns N] [--cells | --out FILE.png | --text FILE]\n"
    "                     [--colours 24|256|16] [--ice] [--avatar] [--smallest]\n"
    "                     [--font NAME] [--dots 8|9] [--aspect | --square] FILE\n"
    "       vorlan-render [--rows N] [--columns N] [--ice] [--avatar] [--text | --smallest]\n"
    "                     --out-dir DIR FILE...\n"
    "       vorlan-render --info FILE\n"
    "  Draws FILE (ANSI or Avatar art, or plain text) as the viewer's 25-line view\n"
    "  does, into a window as wide as the art's SAUCE record says (80 columns\n"
    "  without one): as tall as the art reaches for text and pictures (at most\n"
    "  4000 rows), 25 rows for --cells and --gif, N rows with --rows N.\n"
    "  BinaryText (.BIN),\n"
    "  XBin (.XB), ArtWorx (.ADF), iCE Draw (.IDF), TundraDraw (.TND) and\n"
    "  PCBoard (.PCB) pieces are drawn whole, at their own width, in their own\n"
    "  font and colours; one without a font of its own in the letters its\n"
    "  record or the options below name, as text is. A GIF is a picture, not\n"
    "  art drawn in text: the viewer shows it.\n"
    "  --columns N    draw at N columns (1 to 4096) whatever the file says\n"
    "  --cells        print the window as rows of character/attribute hex pairs;\n"
    "                 a cell drawn in other colours than its attribute's standard\n"
    "                 ones (foreground bits 0-3, background bits 4-6) has them\n"
    "                 after it: CCAA/RRGGBB/RRGGBB, foreground then background\n"
    "  --out FILE.png write the rows the art reached as a picture in the viewing\n"
    "                 font\n"
    "  --text FILE    write the rows the art reached as UTF-8 text with colour\n"
    "                 escapes to FILE, as printed without any of these options\n"
    "  --out-dir DIR  write each FILE's picture to DIR, named as the file with\n"
    "                 .png added (LOGO.ANS gives DIR/LOGO.ANS.png), or with --text\n"
    "                 its text, with .txt added; a second file of the same name is\n"
    "                 an error, never written over the first\n"
    "  --smallest     pictures 6 to 11% smaller, for keeping: the shortest path\n"
    "                 through each block of lines, 4 to 15 times the time\n"
    "  Without any of these, the rows the art reached are printed as UTF-8 text:\n"
    "  each row at the art's width, ending in a reset and a new line, every code\n"
    "  as the character its code page shows.\n"
    "  --colours 24   colours of the text as 24-bit SGR, exactly as drawn (the\n"
    "                 default); 256: the nearest of the 256 colours (of those\n"
    "                 past the first 16, which every terminal shows alike); 16:\n"
    "                 the 16 SGR colours\n"
    "  --ice          bright backgrounds in place of blinking (iCE colours), as\n"
    "                 a SAUCE record can ask\n"
    "  --avatar       ^V and ^Y are Avatar codes, as in .AVT files and files whose\n"
    "                 SAUCE record says Avatar\n"
    "  --info         print the file's SAUCE record, its form and its width\n"
    "  --version      print the program's version\n";

// A problem on stderr. Names in it are shown as the screen would show them,
// so that one holding control bytes cannot steer the terminal.
void complain(const std::string& text) {
  std::cerr << "vorlan-render: " << platform::visibleOnTerminal(text) << "\n";
}

int usageError(const std::string& message) {
  return platform::usageError("vorlan-render", message);
}

// The record as lines of text, or a line saying there is none; then the
// letters it is drawn in, its form and its width, as `shape` says it is
// drawn (or why it is not).
void printInfo(const std::string& path, const vorlan::ArtFileFacts& facts,
               const vorlan::ArtShape& shape, const vorlan_render::LetterChoice& choice) {
  std::vector<std::string> lines;
  if (facts.sauce)
    lines = vorlan::sauceInfoLines(*facts.sauce, vorlan::shapeSizeText(*facts.sauce, facts, shape));
  else
    std::cout << platform::visibleOnTerminal(path) << ": no SAUCE record\n";
  if (facts.sauce || choice.font || choice.dots || choice.aspect)
    for (const std::string& line :
         vorlan::letterInfoLines(vorlan_render::chosenLetters(facts, choice), false))
      lines.push_back(line);
  for (const std::string& line : vorlan::shapeInfoLines(facts, shape)) lines.push_back(line);
  for (std::string line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << platform::cp437ToUtf8(line) << "\n";
  }
}

// The window of --cells and --gif without --rows.
constexpr int kWindowRows = 25;

struct DrawOptions {
  int rows = kWindowRows;
  int columns = 0;  // 0: as the file says
  bool ice = false;
  bool avatar = false;
  vorlan_render::LetterChoice letters;
  // Only the rows the art reached are wanted (a picture), not the window.
  bool drawnRowsOnly = false;
};

// A drawn file: text art as the engine drew it, or a piece of another form
// as its reader gave it, with the letters it is drawn in.
struct Drawing {
  vorlan::RenderedArt art;
  bool ofCells = false;
  vorlan::CellArt cellArt;
  vorlan::ScreenFont font{};
  vorlan::ArtLetters letters;
  // The glyphs of the piece read into cells.
  vorlan::CellArtGlyphs glyphs() const { return vorlan::cellArtGlyphs(cellArt, font, letters); }
};

// A number option's value from min to max, or a usage error.
bool numberOption(const char* text, long min, long max, int& value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (!*text || *end || n < min || n > max) return false;
  value = static_cast<int>(n);
  return true;
}

// Opens an art file once and reads its facts from it, or says on stderr
// why it cannot be read. The art may lie in a pack: PACK.ZIP/LOGO.ANS.
bool openArt(platform::DiskState& disk, platform::SequentialFile& file, const std::string& path,
             vorlan::ArtFileFacts& facts) {
  std::string error;
  // A name that ends in '/' is a folder (PACK.ZIP/ is the pack's inside),
  // never the art of a file.
  if (!path.empty() && path.back() == '/') {
    error = std::strerror(EISDIR);
  } else {
    facts = vorlan::openArtFile(disk, path, file);
    if (file.isOpen()) return true;
    error = facts.unreadable;
  }
  complain(path + ": " + error);
  return false;
}

// The art's bytes, up to where the art ends; none when the file cannot be
// read.
std::optional<std::string> artBytes(platform::SequentialFile& file,
                                    const vorlan::ArtFileFacts& facts) {
  std::optional<std::string> bytes = file.readUpTo(vorlan::kMaxCellArtFile);
  if (bytes && facts.artBytes < bytes->size()) bytes->resize(facts.artBytes);
  return bytes;
}

// Reads a piece of a form other than text whole, or says on stderr why it
// cannot be shown.
bool readCells(platform::SequentialFile& file, const std::string& path,
               const vorlan::ArtFileFacts& facts, const DrawOptions& options, Drawing& drawing) {
  std::optional<std::string> bytes = artBytes(file, facts);
  if (!bytes) {
    complain(path + ": cannot be read");
    return false;
  }
  // The facts give a form that stores its width that width, unless --columns
  // asks for another.
  const int columns = options.columns > 0 ? options.columns : facts.columns;
  std::string error;
  if (!vorlan::readCellArt(facts.form, *bytes, columns, drawing.cellArt, error)) {
    complain(path + ": " + error);
    return false;
  }
  // Bright backgrounds by the piece's own header, its record, or --ice.
  drawing.cellArt.ice = drawing.cellArt.ice || facts.ice || options.ice;
  drawing.ofCells = true;
  return true;
}

// Draws one file, or says on stderr why it cannot be read; `playback` may
// pace the drawing of text art and watch it.
bool drawFile(const std::string& path, const DrawOptions& options, Drawing& drawing,
              const vorlan::ArtPlayback* playback = nullptr) {
  platform::DiskState disk;
  platform::SequentialFile file;
  vorlan::ArtFileFacts facts;
  if (!openArt(disk, file, path, facts)) return false;
  if (facts.picture) {
    // Its bytes drawn as text would be garbage.
    complain(path + ": " + vorlan::artShape(file, facts).refused);
    return false;
  }
  // An art pack may bring its own fonts, beside the art.
  std::string fontDirectory = platform::parentPath(disk, path);
  drawing.letters = vorlan_render::chosenLetters(facts, options.letters);
  if (facts.form != vorlan::ArtForm::Text) {
    drawing.font = vorlan::viewingFont(fontDirectory);
    if (options.letters.font && drawing.letters.ownFont)
      complain(path + ": drawn in its own font; --font names the letters of a piece without one");
    return readCells(file, path, facts, options, drawing);
  }
  facts.avatar = facts.avatar || options.avatar;
  vorlan::ArtLineReader reader = vorlan::artLinesFromFile(file);
  vorlan::keepToArt(reader, facts);
  drawing.art = vorlan::renderArt(reader, options.rows, fontDirectory, facts.ice || options.ice,
                                  &disk, options.columns > 0 ? options.columns : facts.columns,
                                  playback, options.drawnRowsOnly);
  vorlan::useLetters(drawing.art, drawing.letters);
  return true;
}

// The cells of a drawing, as the engine gives them.
vorlan::RenderedArt& renderedArt(Drawing& drawing) {
  if (drawing.ofCells) {
    drawing.art = vorlan::renderedCells(std::move(drawing.cellArt), drawing.font, drawing.letters);
    drawing.ofCells = false;
  }
  return drawing.art;
}

// The picture covers the rows the art reached, not the whole window: the
// rows below are dropped from `art` first, so that they are never copied.
bool writePicture(const std::string& path, Drawing& drawing, platform::PictureEffort effort) {
  std::string problem;
  if (drawing.ofCells) {
    const vorlan::CellArtGlyphs glyphs = drawing.glyphs();
    const int drawnLines = drawing.cellArt.height * glyphs.height;
    const int lines = vorlan_render::pictureLines(drawing.letters, drawnLines);
    problem =
        render_tool::pictureSizeProblem(static_cast<long long>(drawing.cellArt.width) * glyphs.dots,
                                        lines > 0 ? lines : drawnLines);
    if (!problem.empty())
      problem = path + ": " + problem;
    else
      problem = vorlan::writeCellArtPng(path, drawing.cellArt, glyphs, lines, effort);
  } else {
    vorlan::RenderedArt& art = drawing.art;
    vorlan::keepDrawnRows(art);
    problem = platform::writeTextPng(
        path, vorlan::artFrame(art),
        vorlan_render::pictureLines(art.letters, art.rows * art.charHeight), effort);
  }
  if (problem.empty()) return true;
  complain(problem);
  return false;
}

// The rows the art reached as text with colour escapes.
std::string drawnText(Drawing& drawing, platform::ColourDepth depth) {
  vorlan::RenderedArt& art = renderedArt(drawing);
  vorlan::keepDrawnRows(art);
  return vorlan::artTerminalText(vorlan::artFrame(art), depth);
}

// Writes the text of a drawing to `path`; false (said on stderr) when it
// cannot be written.
bool writeText(const std::string& path, Drawing& drawing, platform::ColourDepth depth) {
  const std::string problem = platform::writeOutputFile(path, drawnText(drawing, depth));
  if (problem.empty()) return true;
  complain(path + ": " + problem);
  return false;
}

// Whether a picture may be written at `out`; if not, says why on stderr.
bool outputNameFits(const std::string& out, const std::vector<std::string>& inputs) {
  const std::string problem = render_tool::outputNameProblem(out, inputs);
  if (problem.empty()) return true;
  complain(out + ": " + problem);
  return false;
}

// What --out-dir writes: pictures, or with --text the text at a depth.
struct OutputForm {
  bool text = false;
  platform::ColourDepth depth = platform::ColourDepth::TrueColour;
  platform::PictureEffort effort = platform::PictureEffort::quick;
};

// Each file to DIR/NAME.png (DIR/NAME.txt); a file that fails is reported
// and the others are still drawn.
int drawAll(const std::string& dir, const std::vector<std::string>& paths,
            const DrawOptions& options, const OutputForm& form) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    complain(dir + ": no such folder");
    return 1;
  }
  std::map<std::string, std::string> written;  // picture -> the file drawn into it
  int status = 0;
  for (const std::string& path : paths) {
    Drawing art;
    if (!drawFile(path, options, art)) {
      status = 1;
      continue;
    }
    std::string picture =
        dir + "/" + path.substr(path.find_last_of('/') + 1) + (form.text ? ".txt" : ".png");
    auto [earlier, fresh] = written.emplace(picture, path);
    if (!fresh) {
      complain(path + ": left out: " + picture + " already holds the " +
               (form.text ? "text" : "picture") + " of " + earlier->second);
      status = 1;
    } else if (!outputNameFits(picture, paths) ||
               !(form.text ? writeText(picture, art, form.depth)
                           : writePicture(picture, art, form.effort))) {
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A picture or a recording cut short by Ctrl-C, kill or a hang-up leaves
  // no temporary file behind.
  platform::temporary_files::removeOnEndSignals();
  DrawOptions options;
  bool cells = false, info = false, rowsGiven = false, text = false;
  OutputForm form;
  std::string outPath, outDir, textPath;
  std::vector<std::string> inPaths;
  render_tool::GifOptions gif;
  for (int i = 1; i < argc; ++i) {
    if (std::string problem; render_tool::takeGifOption(argc, argv, i, gif, problem)) {
      if (!problem.empty()) return usageError(problem);
      continue;
    }
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << vorlan_render::kLetterUsage << render_tool::kGifUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << kVersion << "\n";
      return 0;
    }
    std::string letterError;
    if (vorlan_render::readLetterOption(argc, argv, i, options.letters, letterError)) {
      if (!letterError.empty()) return usageError(letterError);
      continue;
    }
    if (arg == "--rows") {
      if (++i >= argc) return usageError("--rows needs a number");
      if (!numberOption(argv[i], 1, vorlan::kMaxRenderRows, options.rows))
        return usageError("--rows takes a number from 1 to 4000");
      rowsGiven = true;
    } else if (arg == "--columns") {
      if (++i >= argc) return usageError("--columns needs a number");
      if (!numberOption(argv[i], 1, vorlan::kMaxRenderColumns, options.columns))
        return usageError("--columns takes a number from 1 to 4096");
    } else if (arg == "--cells") {
      cells = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--ice") {
      options.ice = true;
    } else if (arg == "--avatar") {
      options.avatar = true;
    } else if (arg == "--smallest") {
      form.effort = platform::PictureEffort::smallest;
    } else if (arg == "--out") {
      if (++i >= argc || !*argv[i]) return usageError("--out needs a file name");
      outPath = argv[i];
    } else if (arg == "--text") {
      // With --out-dir the texts are named by the folder, and what follows
      // is art to draw.
      text = true;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) textPath = argv[++i];
    } else if (arg == "--colours" || arg == "--colors") {
      const std::string value = ++i < argc ? argv[i] : "";
      if (value == "24")
        form.depth = platform::ColourDepth::TrueColour;
      else if (value == "256")
        form.depth = platform::ColourDepth::Colours256;
      else if (value == "16")
        form.depth = platform::ColourDepth::Colours16;
      else
        return usageError("--colours takes 24, 256 or 16");
    } else if (arg == "--out-dir") {
      if (++i >= argc || !*argv[i]) return usageError("--out-dir needs a folder");
      outDir = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      inPaths.push_back(arg);
    }
  }
  if (options.letters.list) {
    std::cout << vorlan_render::fontList();
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  if (text && !outDir.empty() && !textPath.empty()) {
    inPaths.insert(inPaths.begin(), textPath);
    textPath.clear();
  }
  form.text = text;
  if (text && outDir.empty() && textPath.empty()) return usageError("--text needs a file name");
  if (inPaths.empty()) return usageError("no art file given");
  if (int(cells) + int(!outPath.empty()) + int(!outDir.empty() || text) > 1)
    return usageError("--cells, --out, --text and --out-dir exclude each other");
  if (info && (cells || !outPath.empty() || !outDir.empty() || text))
    return usageError("--info draws nothing");
  if (form.effort == platform::PictureEffort::smallest && outPath.empty() &&
      (outDir.empty() || text))
    return usageError("--smallest is for pictures: --out or --out-dir");
  // Pictures and text show every row the art reached; --cells and --gif
  // keep the viewer's window.
  if (!rowsGiven && !cells && gif.path.empty()) options.rows = vorlan::kMaxRenderRows;
  if (std::string problem = render_tool::gifOptionsProblem(gif); !problem.empty())
    return usageError(problem);
  if (!gif.path.empty()) {
    if (cells || info || !outPath.empty() || !outDir.empty() || text)
      return usageError(
          "--gif records one file; --cells, --out, --text, --out-dir and --info draw none");
    if (inPaths.size() > 1) return usageError("--gif records one art file at a time");
    const std::string& inPath = inPaths.front();
    if (!outputNameFits(gif.path, inPaths)) return 1;
    return render_tool::recordGif(
        inPath, gif, [&](const vorlan::ArtPlayback* playback, render_tool::RecordedPiece& piece) {
          // A form stored as cells is recorded as it stands once read, as
          // its picture draws it.
          Drawing drawing;
          if (!drawFile(inPath, options, drawing, playback)) return false;
          if (drawing.ofCells)
            piece.look = render_tool::cellArtLook(drawing.cellArt, drawing.glyphs(), piece.note);
          piece.art = std::move(renderedArt(drawing));
          return true;
        });
  }
  // Only --cells shows the window below the rows the art reached.
  options.drawnRowsOnly = !cells;
  if (!outDir.empty()) return drawAll(outDir, inPaths, options, form);
  if (inPaths.size() > 1) return usageError("one art file at a time, or --out-dir");
  const std::string& inPath = inPaths.front();

  if (info) {
    platform::DiskState disk;
    platform::SequentialFile file;
    vorlan::ArtFileFacts facts;
    if (!openArt(disk, file, inPath, facts)) return 1;
    printInfo(inPath, facts, vorlan::artShape(file, facts, options.columns), options.letters);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  if (!outPath.empty() && !outputNameFits(outPath, inPaths)) return 1;
  if (!textPath.empty() && !outputNameFits(textPath, inPaths)) return 1;
  Drawing drawing;
  if (!drawFile(inPath, options, drawing)) return 1;
  if (cells) {
    std::cout << platform::snapshotCells(vorlan::artFrame(renderedArt(drawing)), true);
  } else if (!outPath.empty()) {
    if (!writePicture(outPath, drawing, form.effort)) return 1;
  } else if (!textPath.empty()) {
    if (!writeText(textPath, drawing, form.depth)) return 1;
  } else {
    std::cout << drawnText(drawing, form.depth);
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
