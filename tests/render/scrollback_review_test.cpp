// Scroll-back review, driven headless by key scripts.
#include <cstdio>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mouse_driver.h"
#include "render/view_rig.h"
#include "viewer/render/views/scrollback_review.h"

namespace {

using view_test::numberedLines;
using view_test::runView;
using view_test::Snap;
using view_test::ViewSetup;

std::string status(int top, int count) {
  return "    ART.ANS \xB3 ScrollBack  ( " + std::to_string(top) + " / " + std::to_string(count) +
         " ) \xB3 Space/CR - Next \xB3 Esc - Files        ";
}

// Row 25 reads the review status (the glint may colour it, so only the text).
void expectStatus(const Snap& s, int top, int count) {
  std::string want = status(top, count);
  EXPECT_EQ(s.row(25).substr(0, want.size()), want);
}

ViewSetup review(std::string art, std::string script, int capacity = 100) {
  ViewSetup setup;
  setup.art = std::move(art);
  setup.script = std::move(script);
  setup.capacity = capacity;
  setup.prepare = [capacity](vorlan::Engine& e) {
    e.settings.scrollbackFrames = static_cast<std::int16_t>(capacity);
  };
  return setup;
}

TEST(Scrollback, StatusTextUsesTheNumberForm) {
  vorlan::ReviewState r;
  r.topLine = 0;
  r.lineCount = 2;
  EXPECT_EQ(vorlan::reviewStatusText("ART.ANS", r), status(1, 2));
}

TEST(Scrollback, AShortFileMovesOneLineAndNoFurther) {
  auto setup = review("Line 01\r\nLine 02\r\nLine 03\r\n",
                      "snap first\nkey Down\nsnap down\nkey Down\nsnap again\nkey Esc\n");
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.end, vorlan::ViewEnd::Stop);

  Snap first = run.snap("first");
  expectStatus(first, 1, 2);
  EXPECT_EQ(first.attr(25, 1), 1);
  EXPECT_EQ(first.text(1), "Line 01");
  EXPECT_EQ(first.text(3), "Line 03");

  for (const char* name : {"down", "again"}) {
    SCOPED_TRACE(name);
    Snap s = run.snap(name);
    expectStatus(s, 2, 2);
    EXPECT_EQ(s.text(1), "Line 02");
    EXPECT_EQ(s.text(2), "Line 03");
    EXPECT_EQ(s.text(24), "");
    EXPECT_EQ(s.attr(24, 1), 3);  // a blank store line
  }
}

TEST(Scrollback, EndFollowsToTheEndOfALongFileReadingAsItGoes) {
  // Up, pressed while following, is swallowed by the follow.
  auto setup = review(numberedLines(60),
                      "snap first\nkey End\nkey Up\nwait 1\nsnap end\nkey Down\nsnap past\n"
                      "key Down\nsnap still\nkey Up\nsnap up\nkey Enter\n");
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.end, vorlan::ViewEnd::Next);

  Snap first = run.snap("first");
  expectStatus(first, 1, 1);
  EXPECT_EQ(first.text(24), "Line 24");

  Snap end = run.snap("end");
  expectStatus(end, 37, 38);
  EXPECT_EQ(end.text(1), "Line 37");
  EXPECT_EQ(end.text(24), "Line 60");

  // Once the end is read the view can go one line past it, no further.
  for (const char* name : {"past", "still"}) {
    SCOPED_TRACE(name);
    Snap s = run.snap(name);
    expectStatus(s, 38, 38);
    EXPECT_EQ(s.text(23), "Line 60");
    EXPECT_EQ(s.text(24), "");
  }
  Snap up = run.snap("up");
  expectStatus(up, 37, 38);
  EXPECT_EQ(up.text(1), "Line 37");
}

TEST(Scrollback, UpAtTheTopDoesNothing) {
  auto run = runView(review(numberedLines(60), "key Up\nsnap up\nkey Space\n"));
  ASSERT_TRUE(run.returned);
  Snap s = run.snap("up");
  expectStatus(s, 1, 1);
  EXPECT_EQ(s.text(1), "Line 01");
  EXPECT_EQ(run.end, vorlan::ViewEnd::Next);
}

// The screen after `keys` (script lines) in a review of `art`.
Snap reviewed(const std::string& art, const std::string& keys, int capacity = 100) {
  auto run = runView(review(art, keys + "snap shot\nkey Esc\n", capacity));
  EXPECT_TRUE(run.returned);
  return run.snap("shot");
}

std::vector<std::string> texts(const Snap& s) {
  std::vector<std::string> out;
  for (int r = 1; r <= 25; ++r) out.push_back(s.text(r));
  return out;
}

TEST(Scrollback, PgDnGoesAsFarAsTwentyFourDownsReadingAsTheyWould) {
  struct Case {
    const char* what;
    int lines, capacity, pages;
  } cases[] = {
      {"a long file", 100, 100, 1},
      {"past the end of the file", 60, 100, 3},
      {"to the end of the store", 100, 30, 1},
      {"a file shorter than a screen", 10, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string art = numberedLines(c.lines);
    Snap paged = reviewed(art, "key PgDn x" + std::to_string(c.pages) + "\n", c.capacity);
    Snap stepped = reviewed(art, "key Down x" + std::to_string(24 * c.pages) + "\n", c.capacity);
    EXPECT_EQ(texts(paged), texts(stepped));
  }
  Snap s = reviewed(numberedLines(100), "key PgDn\n");
  expectStatus(s, 25, 25);
  EXPECT_EQ(s.text(1), "Line 25");
  EXPECT_EQ(s.text(24), "Line 48");
}

TEST(Scrollback, PgUpAndHomeGoBackAPageAndToTheTop) {
  struct Case {
    const char* keys;
    int top, count;
  } cases[] = {
      {"key PgDn x2\nkey PgUp\n", 14, 38},  // from the last top position, 37
      {"key Down x10\nkey PgUp\n", 1, 11},  // not above the first line
      {"key PgDn x2\nkey Home\n", 1, 38},
      {"key Home\nkey PgUp\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Snap s = reviewed(numberedLines(60), c.keys);
    expectStatus(s, c.top, c.count);
    char first[16];
    std::snprintf(first, sizeof first, "Line %02d", c.top);
    EXPECT_EQ(s.text(1), first);
  }
}

// The wheel's clicks come as arrow keys: towards the user is Down.
TEST(Scrollback, TheWheelScrollsAsTheArrowsDo) {
  auto setup = review(numberedLines(60), "snap wheel\nkey Esc\n");
  setup.prepare = [](vorlan::Engine& e) {
    e.settings.scrollbackFrames = 100;
    platform::mouseWheel(e.machine, -3);
    platform::mouseWheel(e.machine, 1);
  };
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap s = run.snap("wheel");
  expectStatus(s, 3, 4);
  EXPECT_EQ(s.text(1), "Line 03");
}

// The file goes on past the store's end: the status says where the review
// stops, until the next key moves it.
TEST(Scrollback, MovementStopsWhereTheStoreEndsAndTheStoreIsBlankAfterwards) {
  auto setup =
      review(numberedLines(100),
             "key End\nwait 1\nsnap end\nkey Down\nsnap more\nkey Up\nsnap up\nkey Esc\n", 30);
  bool blankAfter = false;
  setup.inspect = [&](vorlan::Engine& e) {
    blankAfter = true;
    for (int i = 1; i <= 30; ++i)
      blankAfter = blankAfter && e.scrollback.line(i) == vorlan::blankLine;
    EXPECT_EQ(e.page.col, 1);
    EXPECT_EQ(e.page.row, 1);
  };
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  for (const char* name : {"end", "more"}) {
    SCOPED_TRACE(name);
    Snap s = run.snap(name);
    EXPECT_EQ(s.text(25),
              "    ART.ANS \xB3 Scroll-back full at line 30 \xB3 Space/CR - Next \xB3 Esc - Files");
    EXPECT_EQ(s.text(1), "Line 07");  // rows show store lines 7-30
    EXPECT_EQ(s.text(24), "Line 30");
  }
  expectStatus(run.snap("up"), 6, 7);
  EXPECT_TRUE(blankAfter);
}

TEST(Scrollback, AStoreSmallerThanAScreenShowsTheFileWithTheReadingLoop) {
  auto run = runView(review(numberedLines(30), "snap first\nwait 1\nsnap prompt\nkey Enter\n", 20));
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.snap("first").row(25), vorlan::statusBarText("ART.ANS", 1));
  EXPECT_NE(run.snap("prompt").text(25).find("Escape - File Menu"), std::string::npos);
}

TEST(Scrollback, TheGlintMovesOneStepPerClockTickWhileIdle) {
  auto run = runView(review(numberedLines(60), "wait 1\nsnap glint\nkey Esc\n"));
  ASSERT_TRUE(run.returned);
  Snap s = run.snap("glint");
  const int glint[] = {1, 5, 9, 13, 11, 15, 11, 13, 9, 5};
  int start = 0;
  for (int c = 1; c + 9 <= 80 && !start; ++c) {
    bool match = true;
    for (int i = 0; i < 10; ++i) match = match && s.attr(25, c + i) == glint[i];
    if (match) start = c;
  }
  // About 18.2 ticks in a second: the last step started at 18 or 19.
  EXPECT_TRUE(start == 18 || start == 19) << start;
  for (int c = 1; c < start; ++c) EXPECT_EQ(s.attr(25, c), 1);
}

TEST(Scrollback, EnterSpaceAndAClickGoOnEscReturns) {
  struct Case {
    const char* key;
    vorlan::ViewEnd end;
  };
  using vorlan::ViewEnd;
  for (Case c : {Case{"key Enter", ViewEnd::Next}, Case{"key Space", ViewEnd::Next},
                 Case{"mouse left 3 3", ViewEnd::Next}, Case{"key Esc", ViewEnd::Stop}}) {
    SCOPED_TRACE(c.key);
    auto setup = review(numberedLines(60), std::string("key Down\nkey x\n") + c.key + "\n");
    setup.prepare = [&](vorlan::Engine& e) {
      e.settings.scrollbackFrames = 100;
      e.settings.mousePresent = 2;
    };
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.end, c.end);
  }
}

// The review reads only what the user scrolls to: a huge file or an endless
// device opens at once, and input that draws nothing still ends a page.
TEST(Scrollback, HugeFilesOpenAtOnce) {
  std::string binary(20 << 20, '\0');
  std::mt19937 random(11);
  // Without Ctrl-Z, which would end the file early.
  for (char& b : binary) {
    b = static_cast<char>(random());
    if (b == '\x1A') b = '\x1B';
  }
  for (const char* name : {"ART.ANS"}) {
    SCOPED_TRACE(name);
    auto setup = review(binary, "key Down x3\nsnap down\nkey Esc\n");
    setup.name = name;
    auto run = runView(setup);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.snap("down").row(25).find("ScrollBack  ( 4 / 4 )"),
              4 + std::string(name).size() + 3);
  }
}

TEST(Scrollback, AFileThatCannotBeOpenedShowsTheBarePrompt) {
  auto setup = review("", "wait 1\nsnap prompt\nkey Enter\n");
  setup.name = "missing.ans";
  auto run = runView(setup);
  ASSERT_TRUE(run.returned);
  Snap s = run.snap("prompt");
  EXPECT_EQ(s.row(1).substr(35, 8), "-Paused-");
  EXPECT_EQ(s.text(24), "");
}

}  // namespace
