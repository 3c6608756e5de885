// The start-up refusal of old machines and the resolution list a card gets.
#include <gtest/gtest.h>

#include "platform/video_bios.h"
#include "support/test_machine.h"
#include "viewer/graphics/hardware.h"

namespace vorlan {
namespace {

std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
std::string pad20(const std::string& s) { return pad(s, 20); }

TEST(DetectVideoHardware, ListFollowsMemoryChipsetAndProcessor) {
  struct Case {
    int cpu, chipset, memoryKb;
    const char* chipsetName;
    int count;
    const char* firstSlot;
    const char* lastSlot;  // slot `count`
  } cases[] = {
      {486, 16, 1024, "VESA compatible SuperVGA", 5, "320x200x256 ", "1024x768x256"},
      {486, 16, 1023, "VESA compatible SuperVGA", 4, "320x200x256 ", "800x600x256 "},
      {486, 1, 512, "Acumos AVGA2/3 SuperVGA", 4, "320x200x256 ", "800x600x256 "},
      {386, 20, 511, "Primus P2000 SuperVGA", 2, "320x200x256 ", "640x400x256 "},
      {486, 11, 256, "Paradise/Western Digital PVGA1A,WD90C00/1x/2x/3x SuperVGA", 2, "320x200x256 ",
       "640x400x256 "},
      {486, 0, 2048, "Non SVGA/Unknown", 1, "VESA not Found. ", "VESA not Found. "},
      {486, 21, 2048, "Non SVGA/Unknown", 1, "VESA not Found. ", "VESA not Found. "},
      // The processor is tested last: a 286 with a good card, or with none.
      {286, 15, 1024, "Tseng Labs ET4000/W32/W32I SuperVGA", 1, "386 Req'd. ", "386 Req'd. "},
      {286, 0, 1024, "Non SVGA/Unknown", 1, "386 Req'd. ", "386 Req'd. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cpu << "/" << c.chipset << "/" << c.memoryKb);
    platform::MachineConfig config;
    config.cpuClass = c.cpu;
    config.chipset = c.chipset;
    config.videoMemoryKb = c.memoryKb;
    auto m = vorlan_test::makeMachine(config);
    SvgaKit kit;
    HardwareInfo info;
    ResolutionList list;
    detectVideoHardware(*m, kit, info, list);
    EXPECT_EQ(info.chipsetName, c.chipsetName);
    EXPECT_EQ(info.videoMemoryKb, c.memoryKb);  // the panel shows it even on a 286
    EXPECT_EQ(list.count, c.count);
    EXPECT_EQ(list.slots[0], pad20(c.firstSlot));
    EXPECT_EQ(list.slots[c.count - 1], pad20(c.lastSlot));
  }
}

TEST(SvgaKit, MemoryIsKnownOnlyAfterChipsetDetection) {
  auto m = vorlan_test::makeMachine();
  SvgaKit kit;
  EXPECT_EQ(svgaVideoMemoryKb(*m, kit), 0);
  svgaDetectChipset(*m, kit);
  EXPECT_EQ(svgaVideoMemoryKb(*m, kit), 2048);
}

// Runs the start-up check; returns the exit status, -1 when it let the
// program go on.
int runCheck(platform::Machine& m, HardwareInfo& info) {
  try {
    checkStartupHardware(m, info);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

TEST(CheckStartupHardware, OldMachinesAreRefusedWithTheirMessage) {
  struct Case {
    int cpu;
    bool vga;
    int status;
    std::vector<std::string> rows;  // rows 1.. of the screen afterwards
  } cases[] = {
      {86, false, 1, {"", "", "286 or Better CPU Required...", "Cpu Found: 86", ""}},
      {86, true, 1, {"", "", "286 or Better CPU Required...", "Cpu Found: 86", ""}},
      {286, false, 1, {"", "", "VGA is Required... Exiting.", ""}},
      {286, true, -1, {"", "", ""}},
      {486, true, -1, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cpu << (c.vga ? " with VGA" : " without VGA"));
    platform::MachineConfig config;
    config.cpuClass = c.cpu;
    config.vgaBios = c.vga;
    auto m = vorlan_test::makeMachine(config);
    HardwareInfo info;
    EXPECT_EQ(runCheck(*m, info), c.status);
    EXPECT_EQ(info.cpuClass, c.cpu);
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(vorlan_test::screenRow(*m, static_cast<int>(r) + 1), pad(c.rows[r], 80));
    EXPECT_EQ(m->video.mode, 3);  // left readable
  }
}

}  // namespace
}  // namespace vorlan
