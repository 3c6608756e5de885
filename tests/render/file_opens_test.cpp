// A view opens its file once: what is learnt of it first (its record, its
// form) and whichever road the view then takes read the same opening, for
// a host file and for a pack's entry alike.
#include <gtest/gtest.h>

#include "archive/archive_builders.h"
#include "support/sauce_fixture.h"
#include "support/temp_dir.h"
#include "view_rig.h"
#include "viewer/render/pieces/art_file.h"

namespace {

using view_test::runView;
using view_test::ViewSetup;
using vorlan::ViewMode;

// Text art longer than its record's block, so that its head is read apart
// from its end.
std::string recordedText(std::uint16_t width) {
  vorlan_test::SauceFixture record;
  record.width = width;
  return view_test::numberedLines(2000) + vorlan_test::sauceBlock(record);
}

// A BinaryText piece of two rows of 160 columns.
std::string binaryText() {
  std::string cells;
  for (int i = 0; i < 2 * 160; ++i) cells += "B\x1F";
  return cells;
}

TEST(FileOpens, AViewOpensItsFileOnce) {
  struct Piece {
    const char* name;
    std::string bytes;
  } pieces[] = {
      {"ART.ANS", recordedText(80)},    // the reading loop, the review, the overview
      {"WIDE.ANS", recordedText(160)},  // drawn whole first, then shown as cells
      {"ART.BIN", binaryText()},
  };
  struct Mode {
    ViewMode mode;
    bool review;
  } modes[] = {{ViewMode::Lines25, false},
               {ViewMode::Lines25, true},
               {ViewMode::Lines50, false},
               {ViewMode::Vga, false}};
  for (const Piece& piece : pieces)
    for (const Mode& mode : modes)
      for (bool packed : {false, true}) {
        SCOPED_TRACE(std::string(piece.name) + " " + std::string(viewModeLabel(mode.mode)) +
                     (mode.review ? " review" : "") + (packed ? " in a pack" : ""));
        ViewSetup setup;
        if (packed) {
          setup.artFile = "PACK.ZIP";
          setup.art = archive_test::makeZip({{piece.name, piece.bytes, false, true}});
          setup.name = std::string("PACK.ZIP/") + piece.name;
        } else {
          setup.art = piece.bytes;
          setup.artFile = setup.name = piece.name;
        }
        setup.script = "wait 30\nkey Enter\n";
        std::uint64_t opensBefore = 0;
        std::uint64_t opens = 0;
        setup.prepare = [&](vorlan::Engine& e) {
          e.settings.viewMode = mode.mode;
          e.settings.scrollbackFrames = mode.review ? e.settings.scrollbackCapacity : 0;
          if (mode.mode == ViewMode::Lines50) vorlan::setTextRows(e.machine, 50);
          opensBefore = e.machine.disk.opens;
        };
        setup.inspect = [&](vorlan::Engine& e) { opens = e.machine.disk.opens - opensBefore; };
        auto run = runView(setup);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.end, vorlan::ViewEnd::Next);
        EXPECT_EQ(opens, 1u);
      }
}

// The facts alone (the F9 window's, the render tool's --info) take one
// opening too, a file that cannot be opened included.
TEST(FileOpens, TheFactsAloneTakeOneOpening) {
  vorlan_test::TempDir dir("facts");
  const std::string art = recordedText(160);
  dir.write("ART.ANS", art);
  dir.write("PACK.ZIP", archive_test::makeZip({{"ART.ANS", art, false, true}}));
  for (const char* name : {"ART.ANS", "PACK.ZIP/ART.ANS", "MISSING.ANS"}) {
    SCOPED_TRACE(name);
    platform::DiskState disk;
    disk.current = dir.str();
    const vorlan::ArtFileFacts facts = vorlan::readArtFacts(disk, name);
    EXPECT_EQ(disk.opens, 1u);
    const bool missing = std::string(name) == "MISSING.ANS";
    EXPECT_EQ(facts.unreadable.empty(), !missing);
    EXPECT_EQ(facts.sauce.has_value(), !missing);
    EXPECT_EQ(facts.columns, missing ? 80 : 160);
  }
}

}  // namespace
