// The viewer's own words, byte for byte in code page 437, in one place.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorlan {

// Start-up and browser.
inline constexpr std::string_view kDefaultMask = "Default (ans-gif-avt)";
// What the settings panel shows for the default mask: it lists the other
// forms of art too (BIN, XB, ADF, IDF, TND, PCB), and the field has no room
// to name them all; the help does.
inline constexpr std::string_view kDefaultMaskLabel = "Default (all art)";
inline constexpr std::string_view kMarqueeText = "V o r l a n  V i e w  v 3 . 0   ";
inline constexpr std::string_view kReadingDirMessage = "Reading Dir & Sorting Files...  ";
inline constexpr std::string_view kMaskPrompt =
    "                  Leave Blank (*.) to use the Default Mask..       ";
inline constexpr std::string_view kTagPrompt =
    "                    File Mask To Tag? Leave Blank for *.*      ";
inline constexpr std::string_view kMaskField = "*.                   ";  // "*." and 19 blanks
inline constexpr std::string_view kScrollbackOff = " Off     ";
inline constexpr std::string_view kScrollbackOffVanish = " Off    ";
inline constexpr std::string_view kScrollbackFrames = " Frames";
inline constexpr std::string_view kGaugeStart = " \xCD";
inline constexpr std::string_view kGaugeMark = "\xCE";
inline constexpr std::string_view kGaugeEnd = "\xCF ";
inline constexpr std::string_view kTagMark = "\x91";
inline constexpr std::string_view kMoreBelow = "\x19";
inline constexpr std::string_view kMoreAbove = "\x18";
// At kFrameMarkAt: in the browser font, an arrow from the delay's label to its gauge.
inline constexpr std::string_view kFrameMark = "\x87";
inline constexpr std::string_view kFrameCorner = "\xB1";  // at kFrameCornerAt
inline constexpr std::string_view kFieldFill = "\xB0";

// File information window (F9).
inline constexpr std::string_view kFileInfoTitle = "File Info";
inline constexpr std::string_view kNoSauce =
    " No SAUCE record: the file names no title, author or group.";

// Help window.
inline constexpr std::string_view kHelpEndMarker = "-ENDHELP-";
inline constexpr int kHelpLineWidth = 78;

// The help text, then its end marker. Every line is shown padded with
// blanks to the full width of the window.
inline constexpr std::array<std::string_view, 49> kHelpText = {
    " VorlanView 3.0 Ansi/Avatar/Gif Viewer",
    " \x8C/\x8D to Scroll Through Help..",
    "",
    " F1 - Brings up This Help Window",
    " F2 - Changes File Mask (Extension of files to list)",
    " F3 - Changes View Mode - See below for explanation of View Modes..",
    " F4 - Toggles ScrollBack when in 25-30/Scrl-Bk view mode",
    " F5 - Changes Grafic Resolution for Viewing GIFS (vga grafic files)",
    " F6 - Increase/Reduce Delay in File Viewing",
    " F7 - Tags all files of a certain mask for viewing",
    " F8 - De-Tags all files",
    " F9 - Shows the SAUCE information (title, author, group...) of a file",
    " Escape - Quit VorlanView..",
    " \x8A/\x8B - Change Delay Rate for Viewing Ansis",
    " Enter - Begin to View Ansis/Graphics (tagged, or current if not tagged, or",
    "         change to directory if selection is a path)",
    " Space - Tag/Untag Current Selection",
    " In a piece: \x8A/\x8B - Pan a wide one half a screen, D - Letters 8 or 9 dots wide",
    " You may type a letter (a-z) to jump to the first file whose name starts with",
    " it.",
    "",
    " View Modes:",
    " 25/30 Lines/Scrl-BK : 25 Line Display with ScrollBack Capability (The",
    "                       ability to scroll back up into the ansi once it has",
    "                       been displayed)",
    " 640x480x16 VGA : A high resolution graphics mode, where each character in",
    "                  the ansi is represented by 6 (2x3) screen pixels",
    " 43/50 Lines : 50 Line View with no pauses or ScrollBack",
    " 25/30 Lines/Page : 25 Line View with pause after each page",
    " 43/50 Lines/Page : 50 Line View with pause after each page",
    "",
    " This program is based upon DravelView 2.0, also coded by QN back in his",
    " days with DRaVEL..",
    "",
    " Credits:",
    " Quazar Nimbel - Coding..",
    " Tulvo - Ansis, Layout, Stuff in general..",
    " RK - Main Ansi.. (What *DOES* that stand for? :)",
    "",
    " Requests, ideas and bug reports are welcome at the project's home,",
    " the VorlanView source repository, where every change is discussed in",
    " the open. Please give the version from the first line of this help.",
    "",
    " Keep scrolling down for some truely fascinating stuff!",
    " Besides ANSI, Avatar, text and GIF art the viewer shows BinaryText (.BIN),",
    " XBin (.XB), ArtWorx (.ADF), iCE Draw (.IDF), TundraDraw (.TND) and PCBoard",
    " (.PCB) pieces, in every view mode; F9 tells the form a file is read as.",
    "",
    kHelpEndMarker,
};

inline constexpr std::string_view kInfoChipset = " ChipSet: ";
inline constexpr std::string_view kInfoVideoMemory = " Video Memory:";
inline constexpr std::string_view kInfoKb = "kB";
inline constexpr std::string_view kInfoCpu = " Cpu:";
inline constexpr std::string_view kInfoScrollback = " ScrollBack Buffer:";
inline constexpr std::string_view kInfoLines = " Lines";
inline constexpr std::string_view kInfoFarMemory = " Far Memory:";
inline constexpr std::string_view kInfoStack = " Stack:";
inline constexpr std::string_view kInfoStringSegment = " String Segment:";
inline constexpr std::string_view kInfoBytes = " Bytes";

// Numbers as the viewer shows them: a blank before a number that is not
// negative, a minus sign before one that is.
inline std::string numberText(long long n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

// The notice for a folder with more entries than the list holds.
inline std::string tooManyEntriesText(int listed, int leftOut) {
  return "Only the first " + std::to_string(listed) + " entries are listed; " +
         std::to_string(leftOut) + " more are left out";
}

// The frame of the help window (and of the file information window, with
// its own title), drawn over rows 14-25 of the whole screen.
std::string helpFrameText(std::string_view title = "Help");
// The screen shown when the viewer ends.
std::string creditsText();

}  // namespace vorlan
