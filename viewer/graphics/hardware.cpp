#include "viewer/graphics/hardware.h"

#include "platform/video_bios.h"

namespace vorlan {
namespace {

constexpr const char* kChipsetTable[kChipsetCount + 1] = {
    "Non SVGA/Unknown",
    "Acumos AVGA2/3 SuperVGA",
    "ATI Technologies 18/28/38/68800 SuperVGA",
    "Ahead V5000 ver A SuperVGA",
    "Ahead V5000 ver B SuperVGA",
    "Chips and Technologies 82C450/1/2/3/5/6/7 SuperVGA",
    "Cirrus Logic CL-GD 5xx,6xx,28xx,54xx,62xx SuperVGA",
    "Everex Ev236/6xx Micro Enhancer SuperVGA",
    "Genoa 61/62/63/64/6600 SuperVGA",
    "NCR 77C21/22/22E/22E+ SuperVGA",
    "Oak Technologies OTI-037C/067/077/087 SuperVGA",
    "Paradise/Western Digital PVGA1A,WD90C00/1x/2x/3x SuperVGA",
    "Realtek RT3106 SuperVGA",
    "Trident 8800CS,8900B/C/CL/CX,90x0 SuperVGA",
    "Tseng Labs ET3000-AX/BX/BP SuperVGA",
    "Tseng Labs ET4000/W32/W32I SuperVGA",
    "VESA compatible SuperVGA",
    "Video 7 HT-208/16 SuperVGA",
    "Avance Logic AL2101 SuperVGA",
    "MXIC MX68000/10 SuperVGA",
    "Primus P2000 SuperVGA",
};

constexpr const char* kResolutionTexts[5] = {"320x200x256 ", "640x400x256 ", "640x480x256 ",
                                             "800x600x256 ", "1024x768x256"};
constexpr const char* kNoVesa = "VESA not Found. ";
constexpr const char* kNeeds386 = "386 Req'd. ";

constexpr const char* kCpuRequired = "286 or Better CPU Required...";
constexpr const char* kCpuFound = "Cpu Found:";
constexpr const char* kVgaRequired = "VGA is Required... Exiting.";

std::string slotText(const char* text) {
  std::string s(text);
  s.resize(20, ' ');
  return s;
}

// A number as the viewer prints it: a blank before it unless it is negative.
std::string numberText(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

}  // namespace

const char* chipsetTableName(int code) {
  return code >= 1 && code <= kChipsetCount ? kChipsetTable[code] : kChipsetTable[0];
}

std::int16_t detectCpuClass(const platform::Machine& m) {
  int c = m.config.cpuClass;
  if (c >= 486) return 486;
  if (c >= 386) return 386;
  if (c >= 286) return 286;
  return 86;
}

bool hasVgaBios(const platform::Machine& m) { return platform::displayCombination(m) == 0x1A; }

void checkStartupHardware(platform::Machine& m, HardwareInfo& info) {
  info.cpuClass = detectCpuClass(m);
  if (info.cpuClass < 286) {
    platform::dosPrint(m, "\r\n\r\n");
    platform::dosPrint(m, kCpuRequired);
    platform::dosPrint(m, "\r\n");
    platform::dosPrint(m, std::string(kCpuFound) + numberText(info.cpuClass) + "\r\n");
    platform::endProgram(1);
  }
  if (!hasVgaBios(m)) {
    platform::dosPrint(m, "\r\n\r\n");
    platform::dosPrint(m, kVgaRequired);
    platform::dosPrint(m, "\r\n");
    platform::endProgram(1);
  }
}

void detectVideoHardware(platform::Machine& m, SvgaKit& kit, HardwareInfo& info,
                         ResolutionList& list) {
  int code = svgaDetectChipset(m, kit);
  bool found = code >= 1 && code <= kChipsetCount;
  info.chipsetName = chipsetTableName(code);
  info.videoMemoryKb = static_cast<std::int16_t>(svgaVideoMemoryKb(m, kit));

  int slots = info.videoMemoryKb > 1023 ? 5 : info.videoMemoryKb > 511 ? 4 : 2;
  for (int i = 0; i < 5; ++i) list.slots[i] = slotText(i < slots ? kResolutionTexts[i] : "");
  list.count = static_cast<std::int16_t>(slots);
  if (!found) {
    list.slots[0] = slotText(kNoVesa);
    list.count = 1;
  }
  // Checked last, so a machine with both faults is told about the processor.
  if (svgaCpuClass(m) < 386) {
    list.slots[0] = slotText(kNeeds386);
    list.count = 1;
  }
}

}  // namespace vorlan
