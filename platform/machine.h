// The PC both programs run on: one plain record of machine state.
//
// Everything a DOS program could see of its machine lives here: text video
// memory with its pages, the BIOS data values, the video mode and font, the
// graphics frame buffer and DAC palette, the keyboard buffer, the mouse
// driver, the clock and the speaker. The services that act on it (video BIOS,
// keyboard, mouse driver, clock, disk) are free functions in the other headers
// of this folder. One Machine per program run; nothing here is global.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/exact_colour.h"
#include "platform/machine_config.h"

namespace platform {

class FrontEnd;

// Colour text memory at B800h: 32 KB, enough for eight 80x25 pages
// (4096 bytes apart) or four 80x50 pages (8192 apart).
inline constexpr std::uint32_t kColourTextSize = 0x8000;
// Monochrome text memory at B000h (mode 7): 4 KB, one page.
inline constexpr std::uint32_t kMonoTextSize = 0x1000;
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;

// The character generator's glyphs: 256 a block, each at most 32 lines
// (the character height register's range) of 8 dots.
inline constexpr int kMaxCharHeight = 32;
inline constexpr std::size_t kFontBlockBytes = 256 * kMaxCharHeight;
// The scan lines of a VGA text screen: rows are as many as fit in them.
inline constexpr int kTextScanLines = 400;

// Offsets into the BIOS data area (segment 0040h) that the programs read.
inline constexpr int kBdaVideoMode = 0x49;    // byte
inline constexpr int kBdaColumns = 0x4A;      // word
inline constexpr int kBdaPageSize = 0x4C;     // word
inline constexpr int kBdaPageStart = 0x4E;    // word
inline constexpr int kBdaCursorPos = 0x50;    // 8 words, column low byte, row high byte
inline constexpr int kBdaCursorShape = 0x60;  // word, end line low byte, start line high
inline constexpr int kBdaActivePage = 0x62;   // byte
inline constexpr int kBdaCrtPort = 0x63;      // word, 3D4h colour, 3B4h mono
inline constexpr int kBdaRowsMinus1 = 0x84;   // byte
inline constexpr int kBdaCharHeight = 0x85;   // word

struct VideoState {
  std::array<std::uint8_t, kColourTextSize> colourText{};
  // Exact colours beside colour text memory, a cell for every two bytes:
  // empty until art draws with a colour the attributes cannot hold
  // (platform/exact_colour.h). A mode set empties it.
  std::vector<ExactCell> exactText;
  std::array<std::uint8_t, kMonoTextSize> monoText{};
  std::array<std::uint8_t, 256> biosData{};  // 0040:0000 .. 0040:00FF

  int mode = 3;                  // BIOS mode number (VESA modes as 0x100 ...)
  bool cursorHidden = false;     // cursor start line with bit 5 set, or start > end
  std::uint8_t cursorStart = 6;  // scan lines, as the CRT controller holds them
  std::uint8_t cursorEnd = 7;

  // Character generator: the loaded 8x16 font and the 8x8 font of 50-row mode
  // (font block 0).
  std::array<std::uint8_t, 4096> font16{};
  std::array<std::uint8_t, 2048> font8{};
  // Font block 1: 256 glyphs more, of both heights, as a piece of 512
  // characters loads them.
  std::array<std::uint8_t, 4096> secondFont16{};
  std::array<std::uint8_t, 2048> secondFont8{};
  // Glyphs of any other height the character height register can take
  // (1 to 32 lines, `charHeight` bytes a glyph), as a font loaded at its own
  // height puts them in blocks 0 and 1; 8, 14 and 16 lines stay in the
  // fonts above.
  std::array<std::uint8_t, kFontBlockBytes> fontOtherHeight{};
  std::array<std::uint8_t, kFontBlockBytes> secondFontOtherHeight{};
  // The sequencer's character map select: the font block (0 or 1) a cell's
  // glyph comes from when its attribute bit 3 is set (map A) and when it is
  // clear (map B). Both 0 after a mode set: one font of 256 characters.
  int charMapA = 0;
  int charMapB = 0;
  // The character height register: 16 for 25 rows (14 with the EGA's
  // letters), 8 for 50 rows, or the height of a font loaded at its own.
  int charHeight = 16;
  // The sequencer's 8 or 9 dots a character, and the font set the glyphs
  // were loaded from (an index of fontSets(); font files count as code page
  // 437, the first).
  int dots = 9;
  int fontSet = 0;
  // How the monitor is to show the picture: square pixels, or (as every
  // mode does) stretched to 4:3.
  bool squarePixels = false;
  // The attribute controller's blink enable: attribute bit 7 blinks the
  // character, or, when off, selects a bright background (colours 8-15).
  bool blinkEnabled = true;

  // Graphics modes: one byte per pixel, a DAC index; 6-bit DAC entries.
  int gfxWidth = 0;
  int gfxHeight = 0;
  std::vector<std::uint8_t> frameBuffer;
  std::array<std::uint8_t, 768> dac{};

  // Rows (bit n: row n, 0-based) that hold the program's own words rather
  // than art: shown in its own letters by a front end that shows characters
  // for glyphs, whatever font a piece has loaded. Any change of the text
  // layout (a mode, a font's height, the rows) forgets them.
  std::uint64_t ownTextRows = 0;

  std::uint64_t changeCount = 0;  // bumped by every service that changes the picture
};

struct BiosKey {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

inline constexpr std::size_t kKeyboardBufferSize = 15;

struct KeyboardState {
  std::deque<BiosKey> buffer;  // never more than kKeyboardBufferSize keys
};

enum class MouseDriverKind { Absent, Present, BareIret };

struct MouseState {
  MouseDriverKind driver = MouseDriverKind::Present;
  int buttonCount = 2;
  int showCounter = -1;  // the driver's internal cursor flag: shown when 0
  int x = 0;             // virtual 640x200 coordinates
  int y = 0;
  int buttons = 0;    // bit 0 left, bit 1 right
  int callCount = 0;  // INT 33h calls made, so tests can see none were
};

// Clock: nanoseconds since the machine was switched on, either read from the
// host (real) or advanced only by the program's waits and polls (virtual).
struct ClockState {
  bool virtualTime = true;
  std::int64_t virtualNanos = 0;
  std::int64_t realStartNanos = 0;     // host steady clock at start
  double startSecondsOfDay = 43200.0;  // time of day at start
  std::uint64_t idleSeenChange = 0;    // the picture's change count at the last empty poll
  // How a real wait sleeps for a stretch of host time; null sleeps the
  // thread. Tests put their own here to see what a wait does between two
  // looks at the screen, whatever else the machine is busy with.
  void (*hostSleep)(std::int64_t nanos) = nullptr;
};

struct Tone {
  double atSeconds = 0;  // machine time the tone started
  double frequency = 0;
  double seconds = 0;
};

struct SpeakerState {
  std::vector<Tone> played;
};

struct Machine {
  MachineConfig config;
  VideoState video;
  KeyboardState keyboard;
  MouseState mouse;
  ClockState clock;
  SpeakerState speaker;
  DiskState disk;
  std::mt19937 random{1995};
  FrontEnd* frontEnd = nullptr;  // not owned; null means no display at all
  bool breakIgnored = false;     // Ctrl-C / Ctrl-Break made harmless
};

// Sets up a machine as it stands after the BIOS boot: mode 3 with the built-in
// font, cursor at the top left, empty keyboard, mouse as configured.
void powerOn(Machine& m, const MachineConfig& config);

// Thrown to unwind a program to main. `bySession` is true when the key script
// or the host (window closed, hang-up) ended the run rather than the program.
struct ProgramEnd {
  int status = 0;
  bool bySession = false;
};

// Thrown when the host fails the program (a file it must write, memory): the
// run ends with status 1, and the message is printed as one line on stderr
// once the screen or terminal is restored.
struct HostFailure {
  std::string message;
};

[[noreturn]] void endProgram(int status);

}  // namespace platform
