// Art files as stored: the SAUCE block at their end, Avatar codes whose
// argument bytes are binary, ^V and ^Y as characters outside Avatar files,
// and art made for bright backgrounds. Each on every road a file takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/raster.h"
#include "render/view_rig.h"
#include "support/png_pixels.h"
#include "support/sauce_fixture.h"
#include "viewer/render/pictures/art_render.h"
#include "viewer/render/pieces/art_file.h"

namespace {

using vorlan_test::sauceBlock;
using vorlan_test::SauceFixture;

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// ------------------------------------------------------------------ SAUCE

TEST(Sauce, FoundByItsStructureAtTheEnd) {
  SauceFixture withComments;
  withComments.title = "Sunset";
  withComments.author = "Pellik";
  withComments.group = "Vorlan";
  withComments.flags = 0x05;  // iCE, 9-dot letters
  withComments.font = "IBM VGA";
  withComments.comments = {"first comment", "second"};
  SauceFixture pointsBeforeTheFile;
  pointsBeforeTheFile.title = "Lost";
  pointsBeforeTheFile.commentCount = 9;
  SauceFixture noCtrlZ;
  noCtrlZ.title = "Bare";
  noCtrlZ.ctrlZ = false;
  SauceFixture noCommentBlock;
  noCommentBlock.title = "Half";
  noCommentBlock.commentCount = 1;

  struct Case {
    const char* name;
    std::string file;
    bool found;
    std::size_t artBytes;  // where the art ends
    std::string title;
    std::vector<std::string> comments;
  } cases[] = {
      {"comments cut off and read",
       "ART" + sauceBlock(withComments),
       true,
       3,
       "Sunset",
       {"first comment", "second"}},
      {"a count that points before the file",
       "AR" + sauceBlock(pointsBeforeTheFile),
       true,
       2,
       "Lost",
       {}},
      {"no Ctrl-Z before the record", "ART!" + sauceBlock(noCtrlZ), true, 4, "Bare", {}},
      {"no COMNT where the count points",
       "A" + std::string(64, 'x') + sauceBlock(noCommentBlock),
       true,
       65,
       "Half",
       {}},
      {"shorter than a record", sauceBlock(noCtrlZ).substr(0, 127), false, 0, "", {}},
      {"no record at all", std::string(300, 'A'), false, 0, "", {}},
      {"another version", "SAUCE01" + sauceBlock(noCtrlZ).substr(7), false, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto block = vorlan::parseSauce(c.file);
    ASSERT_EQ(block.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(c.file.size() - block->size, c.artBytes);
    EXPECT_EQ(block->record.title, c.title);
    EXPECT_EQ(block->record.comments, c.comments);
  }

  const vorlan::SauceRecord r = vorlan::parseSauce("ART" + sauceBlock(withComments))->record;
  EXPECT_EQ(r.author, "Pellik");
  EXPECT_EQ(r.group, "Vorlan");
  EXPECT_EQ(r.date, "19950612");
  EXPECT_EQ(r.tInfo1, 80);
  EXPECT_EQ(r.tInfo2, 25);
  EXPECT_EQ(r.fontName, "IBM VGA");
  EXPECT_TRUE(vorlan::iceColours(r));
  EXPECT_FALSE(vorlan::avatarRecord(r));
}

TEST(Sauce, ShownAsLinesAndAsADescription) {
  SauceFixture f;
  f.title = "Sunset";
  f.author = "Pellik";
  f.group = "Vorlan";
  f.dataType = 1;
  f.fileType = 5;
  f.flags = 0x04;
  f.comments = {"drawn for the pack"};
  const vorlan::SauceRecord r = vorlan::parseSauce(sauceBlock(f))->record;
  const std::vector<std::string> lines = vorlan::sauceInfoLines(r);
  auto has = [&](const std::string& text) {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  for (const char* text : {"Sunset", "Pellik", "Vorlan", "1995-06-12", "Character, Avatar",
                           "80 x 25", "9 dots", "drawn for the pack"})
    EXPECT_TRUE(has(text)) << text;
  for (const auto& line : lines) EXPECT_LE(line.size(), 78u);
  EXPECT_TRUE(vorlan::avatarRecord(r));

  EXPECT_EQ(vorlan::sauceDescription(r, 27), "Sunset by Pellik / Vorlan");
  EXPECT_EQ(vorlan::sauceDescription(r, 20), "Sunset by Pellik");
  EXPECT_EQ(vorlan::sauceDescription(r, 4), "Suns");
  f.title.clear();
  EXPECT_EQ(vorlan::sauceDescription(vorlan::parseSauce(sauceBlock(f))->record, 27), "");
}

TEST(ArtFacts, AvatarByNameOrRecord) {
  SauceFixture avatar;
  avatar.fileType = 5;
  for (const char* name : {"A.AVT", "a.avt", "dir/x.Avt"})
    EXPECT_TRUE(vorlan::artFactsOf(name, "", 0).avatar) << name;
  for (const char* name : {"A.ANS", "AVT", "A.AVTX", "A.TXT"})
    EXPECT_FALSE(vorlan::artFactsOf(name, "", 0).avatar) << name;
  std::string file = "x" + sauceBlock(avatar);
  EXPECT_TRUE(vorlan::artFactsOf("A.ANS", file, file.size()).avatar);
  // The tail may be the last part of a longer file.
  vorlan::ArtFileFacts facts = vorlan::artFactsOf("A.ANS", file, file.size() + 1000);
  EXPECT_EQ(facts.artBytes, 1001u);
}

// ------------------------------------------------------- the reading roads

// The first 24 rows of what a road drew: characters and attributes.
struct Drawn {
  std::function<int(int, int)> ch, attr;
  std::function<std::string(int)> text;  // a row without trailing blanks
};

using Check = std::function<void(const Drawn&)>;

// Views the file headless in the 25-line view (the reading loop) or with
// scroll-back (the review) and checks the screen.
void onView(const std::string& name, const std::string& art, bool review, const Check& check) {
  view_test::ViewSetup setup;
  setup.art = art;
  setup.artFile = setup.name = name;
  setup.script = "wait 1\nsnap shown\nkey Esc\n";
  if (review) setup.prepare = [](vorlan::Engine& e) { e.settings.scrollbackFrames = 100; };
  auto run = view_test::runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_TRUE(run.blinkingAfter);
  view_test::Snap s = run.snap("shown");
  ASSERT_TRUE(s.ok());
  check({[&](int r, int c) { return s.ch(r, c); }, [&](int r, int c) { return s.attr(r, c); },
         [&](int r) { return s.text(r); }});
}

// Draws the file as the render tool does.
void onRender(const std::string& name, const std::string& art, const Check& check) {
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
  vorlan::keepToArt(reader, vorlan::artFactsOf(name, art, art.size()));
  vorlan::RenderedArt drawn = vorlan::renderArt(reader, 25, "");
  auto cell = [&](int r, int c) { return static_cast<std::size_t>((r - 1) * 160 + (c - 1) * 2); };
  check({[&](int r, int c) { return int{drawn.cells[cell(r, c)]}; },
         [&](int r, int c) { return int{drawn.cells[cell(r, c) + 1]}; },
         [&](int r) {
           std::string row;
           for (int c = 1; c <= 80; ++c) row += static_cast<char>(drawn.cells[cell(r, c)]);
           return row.substr(0, row.find_last_not_of(' ') + 1);
         }});
}

struct RoadCase {
  const char* name;
  std::string file;
  std::string art;
  Check check;
};

void onEveryRoad(const RoadCase& c) {
  SCOPED_TRACE(c.name);
  {
    SCOPED_TRACE("reading loop");
    onView(c.file, c.art, false, c.check);
  }
  {
    SCOPED_TRACE("scroll-back review");
    onView(c.file, c.art, true, c.check);
  }
  {
    SCOPED_TRACE("render tool");
    onRender(c.file, c.art, c.check);
  }
}

TEST(ArtRoads, AvatarArgumentsReachTheInterpreterAsStored) {
  SauceFixture sauce;
  sauce.title = "Never drawn";
  const RoadCase cases[] = {
      {"a repeat count of 13", "ART.AVT",
       "AB\x19x\x0d"
       "CD",
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1), "AB" + std::string(13, 'x') + "CD");
         EXPECT_EQ(d.text(2), "");
       }},
      {"an attribute of 0Dh", "ART.AVT", "\x16\x01\x0dX\r\nY",
       [](const Drawn& d) {
         EXPECT_EQ(d.ch(1, 1), 'X');
         EXPECT_EQ(d.attr(1, 1), 0x0D);
         EXPECT_EQ(d.ch(2, 1), 'Y');
         EXPECT_EQ(d.attr(2, 1), 0x0D);
       }},
      {"an attribute of 0", "ART.AVT", bytes({0x16, 0x01, 0x00, 'X'}),
       [](const Drawn& d) {
         EXPECT_EQ(d.ch(1, 1), 'X');
         EXPECT_EQ(d.attr(1, 1), 0x00);
       }},
      {"a repeat count of 26", "ART.AVT", "\x19-\x1aZ",
       [](const Drawn& d) { EXPECT_EQ(d.text(1), std::string(26, '-') + "Z"); }},
      {"a position of row 10, column 13", "ART.AVT", "\x16\x08\x0a\x0dQ",
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1), "");
         EXPECT_EQ(d.ch(10, 13), 'Q');
       }},
      {"a pattern with a line end in it", "ART.AVT",
       "\x16\x19\x02\r\n\x02"
       "end",
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1), "");
         EXPECT_EQ(d.text(3), "end");
       }},
      {"^V and ^Y in an ANSI file are characters", "ART.ANS",
       "A\x16\x01\x1f"
       "B\x19x\x05",
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1),
                   "A\x16\x01\x1f"
                   "B\x19x\x05");
         // All in the attribute the plain A has: no ^V ^A took effect.
         for (int c = 2; c <= 8; ++c) EXPECT_EQ(d.attr(1, c), d.attr(1, 1)) << c;
       }},
      {"the SAUCE block is not drawn, after a stray ^V either", "ART.AVT",
       "Hi\x16" + sauceBlock(sauce),
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1), "Hi");
         EXPECT_EQ(d.text(2), "");
       }},
      {"nor is a record without Ctrl-Z", "ART.ANS", "Hi" + sauceBlock([] {
                                                      SauceFixture f;
                                                      f.title = "Bare";
                                                      f.ctrlZ = false;
                                                      return f;
                                                    }()),
       [](const Drawn& d) {
         EXPECT_EQ(d.text(1), "Hi");
         EXPECT_EQ(d.text(2), "");
       }},
  };
  for (const RoadCase& c : cases) onEveryRoad(c);
}

// A BBS screen that turns line wrap on first, as many do, and names a few
// more modes on its way: none of them shows.
TEST(ArtRoads, ModeSequencesDrawNothing) {
  onEveryRoad({"a piece that starts with ESC [ ? 7 h", "ART.ANS",
               "\x1b[?7h\x1b[0;1;36m-=[ \x1b[37mVORLAN BBS\x1b[36m ]=-\x1b[0m\r\n"
               "\x1b[=7h\x1b[?25l\x1b[1;33mNode 1\x1b[?25h\x1b[0m\r\n",
               [](const Drawn& d) {
                 EXPECT_EQ(d.text(1), "-=[ VORLAN BBS ]=-");
                 EXPECT_EQ(d.attr(1, 5), 0x0F);
                 EXPECT_EQ(d.text(2), "Node 1");
                 EXPECT_EQ(d.attr(2, 1), 0x0E);
               }});
}

// The 640x480 overview draws ^V and ^Y as marks (it never interprets Avatar
// codes) and stops where the art ends, before a SAUCE record.
TEST(ArtRoads, TheOverviewStopsBeforeTheRecord) {
  SauceFixture sauce;
  sauce.title = "Bare";
  sauce.ctrlZ = false;
  view_test::ViewSetup setup;
  setup.art = "H\x19" + sauceBlock(sauce);
  setup.artFile = setup.name = "ART.AVT";
  setup.script = "wait 1\nsnap shown\nkey Esc\n";
  setup.prepare = [](vorlan::Engine& e) { e.settings.viewMode = vorlan::ViewMode::Vga; };
  auto run = view_test::runView(setup);
  ASSERT_TRUE(run.returned);
  auto png = vorlan_test::readPng((*run.dir / "snaps" / "shown.png").string());
  ASSERT_EQ(png.width, 640);
  // Each cell is 2x4 pixels from (2 x column, 4); a drawn mark lights its
  // bottom left pixel.
  auto marked = [&](int col) { return png.at(2 * col, 7) != std::array<int, 3>{0, 0, 0}; };
  EXPECT_TRUE(marked(1));   // H
  EXPECT_TRUE(marked(2));   // ^Y, drawn
  EXPECT_FALSE(marked(3));  // the record's S, never
}

// A line of Avatar codes is still one line: one key poll at its end, so a
// + typed meanwhile changes the delay once, and a one-character line still
// goes out with its line end.
TEST(ArtRoads, TheLineRuleStandsAroundAvatarCodes) {
  view_test::ViewSetup setup;
  setup.art =
      "\x19-\x05\x19=\x05\x16\x01\x1e"
      "x\r\nA\r\n";
  setup.artFile = setup.name = "ART.AVT";
  setup.script = "key +\nkey +\nwait 1\nsnap shown\nkey Esc\n";
  auto run = view_test::runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.after.delay, 2);
  view_test::Snap s = run.snap("shown");
  EXPECT_EQ(s.text(1), "-----=====x");
  EXPECT_EQ(s.attr(1, 11), 0x1E);
  EXPECT_EQ(s.text(2), "A");
}

// ------------------------------------------------------------ iCE colours

// A space in attribute C7h (blink bit, red background): bright red where the
// art asks for iCE colours, red otherwise.
constexpr std::array<int, 3> kRed{170, 0, 0};
constexpr std::array<int, 3> kBrightRed{255, 85, 85};

std::string iceArt(bool ice) {
  SauceFixture f;
  f.title = "Bright";
  f.flags = ice ? 1 : 0;
  return "\x1b[0;5;41m \x1b[0m" + sauceBlock(f);
}

// Art that asks for iCE colours or not: by its record, or itself with
// ESC [ ? 33 h (a piece without a record) and ESC [ ? 33 l (one whose record
// asks for them, turning them off again).
struct IceCase {
  const char* name;
  std::string art;
  bool bright;
};
std::vector<IceCase> iceCases() {
  return {{"iCE record", iceArt(true), true},
          {"no record", iceArt(false), false},
          {"the piece asks", "\x1b[?33h\x1b[0;5;41m \x1b[0m Menu\r\n", true},
          {"the piece turns them off", "\x1b[?33l" + iceArt(true), false}};
}

TEST(IceColours, BrightBackgroundsInSnapshotsOfEveryView) {
  for (bool review : {false, true}) {
    for (const IceCase& c : iceCases()) {
      SCOPED_TRACE(std::string(review ? "review, " : "reading loop, ") + c.name);
      view_test::ViewSetup setup;
      setup.art = c.art;
      setup.script = "wait 1\nsnap shown\nkey Esc\n";
      if (review) setup.prepare = [](vorlan::Engine& e) { e.settings.scrollbackFrames = 100; };
      auto run = view_test::runView(setup);
      ASSERT_TRUE(run.returned);
      EXPECT_EQ(run.snap("shown").attr(1, 1), 0xC7);
      auto png = vorlan_test::readPng((*run.dir / "snaps" / "shown.png").string());
      ASSERT_EQ(png.width, 720);
      EXPECT_EQ(png.at(4, 8), c.bright ? kBrightRed : kRed);
      EXPECT_TRUE(run.blinkingAfter) << "blinking is back after the view";
    }
  }
}

TEST(IceColours, TheRenderToolDrawsThemAsThePieceLeavesThem) {
  for (const IceCase& c : iceCases()) {
    SCOPED_TRACE(c.name);
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(c.art);
    vorlan::ArtFileFacts facts = vorlan::artFactsOf("ART.ANS", c.art, c.art.size());
    vorlan::keepToArt(reader, facts);
    vorlan::RenderedArt drawn = vorlan::renderArt(reader, 2, "", facts.ice);
    EXPECT_EQ(drawn.ice, c.bright);
    EXPECT_EQ(platform::rasterize(vorlan::artFrame(drawn)).rgb[8 * 720 * 3 + 4 * 3],
              c.bright ? 255 : 170);
  }
}

TEST(IceColours, TheRenderToolPictureAndText) {
  for (bool ice : {true, false}) {
    std::string art = iceArt(ice);
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(art);
    vorlan::ArtFileFacts facts = vorlan::artFactsOf("ART.ANS", art, art.size());
    vorlan::keepToArt(reader, facts);
    vorlan::RenderedArt drawn = vorlan::renderArt(reader, 2, "", facts.ice);
    EXPECT_EQ(platform::rasterize(vorlan::artFrame(drawn)).rgb[8 * 720 * 3 + 4 * 3],
              ice ? 255 : 170);
    std::string text =
        vorlan::artTerminalText(vorlan::artFrame(drawn), platform::ColourDepth::Colours16);
    EXPECT_NE(text.find(ice ? "\x1b[0;37;101m " : "\x1b[0;5;37;41m "), std::string::npos) << text;
  }
}

// A picture wants only the rows the art reached: they are the window's
// first rows as drawn whole, whether the art stops high in a tall window,
// scrolls it, or draws nothing; the window's other rows stay blank.
TEST(RenderedRows, TheRowsTheArtReachedAreTheWindowsFirst) {
  const std::string lines = [] {
    std::string art;
    for (int i = 0; i < 12; ++i) art += "\x1b[" + std::to_string(31 + i % 7) + "mline\r\n";
    return art;
  }();
  struct Case {
    std::string art;
    int rows, drawn;
  } cases[] = {{lines, 4000, 12}, {lines, 5, 5}, {"", 300, 1}, {"\x1b[40Bx", 4000, 41}};
  for (const Case& c : cases) {
    auto draw = [&](bool drawnOnly) {
      vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(c.art);
      return vorlan::renderArt(reader, c.rows, "", false, nullptr, 80, nullptr, drawnOnly);
    };
    const vorlan::RenderedArt whole = draw(false), drawn = draw(true);
    ASSERT_EQ(drawn.drawnRows, c.drawn) << c.art;
    EXPECT_EQ(drawn.rows, c.drawn);
    ASSERT_EQ(whole.cells.size(), static_cast<std::size_t>(c.rows) * 160);
    ASSERT_EQ(drawn.cells.size(), static_cast<std::size_t>(c.drawn) * 160);
    EXPECT_TRUE(std::equal(drawn.cells.begin(), drawn.cells.end(), whole.cells.begin())) << c.art;
    for (std::size_t i = drawn.cells.size(); i < whole.cells.size(); i += 2)
      ASSERT_EQ(whole.cells[i], ' ') << c.art << " at " << i;
  }
}

}  // namespace
