#include <gtest/gtest.h>

#include <random>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "render/art_streams.h"
#include "render/text_screen_rig.h"

namespace {

using render_test::Rig;

TEST(AnsiDrawing, NoDeferredWrapAndScrollAtTheBottom) {
  Rig rig;
  rig.feed(std::string(80, 'a'));
  EXPECT_EQ(rig.col(), 1);
  EXPECT_EQ(rig.line(), 2);

  rig.feed("\x1b[24;1Htop");
  rig.feed("\x1b[1;1Hfirst");
  rig.feed("\x1b[24;80HZ");  // last cell of the window: scrolls at once
  EXPECT_EQ(rig.line(), 24);
  EXPECT_EQ(rig.col(), 1);
  EXPECT_EQ(rig.text(23).substr(0, 3), "top");
  EXPECT_EQ(rig.ch(23, 80), 'Z');
  EXPECT_EQ(rig.text(24), "");
  EXPECT_NE(rig.text(1).substr(0, 5), "first");
  // The status row below the window is never touched.
  EXPECT_EQ(rig.text(25), "");
}

TEST(AnsiDrawing, LineFeedScrollsInTheCurrentAttribute) {
  Rig rig;
  rig.feed("\x1b[44m\x1b[24;1Hx\n");
  EXPECT_EQ(rig.line(), 24);
  EXPECT_EQ(rig.col(), 2);  // LF alone keeps the column
  EXPECT_EQ(rig.ch(23, 1), 'x');
  EXPECT_EQ(rig.attr(24, 40), 0x17);
  EXPECT_EQ(rig.attr(25, 40), 0x07);
}

TEST(AnsiClears, WindowOnTheDisplayedPageClearsInTheCurrentAttribute) {
  Rig rig;
  rig.feed("text\x1b[44m\x1b[2J");
  EXPECT_EQ(rig.text(1), "");
  EXPECT_EQ(rig.attr(1, 1), 0x17);
  EXPECT_EQ(rig.attr(24, 80), 0x17);
  EXPECT_EQ(rig.attr(25, 1), 0x07);
  EXPECT_EQ(rig.attribute(), 0x17);
}

TEST(AnsiClears, WindowOnPageZeroClearsInAttribute3) {
  Rig rig;
  vorlan::setWindow(*rig.machine, rig.engine.screen, 0, 1, 1, 80, 24);
  rig.feed("text\x1b[44m\x1b[2J");
  EXPECT_EQ(rig.text(1), "");
  EXPECT_EQ(rig.attr(1, 1), 0x03);
  EXPECT_EQ(rig.attr(24, 80), 0x03);
  EXPECT_EQ(rig.attribute(), 0x17);  // the drawing attribute is kept
}

TEST(AnsiClears, FormFeedAlwaysEndsInAttribute3) {
  for (int page : {-1, 0}) {
    Rig rig;
    vorlan::setWindow(*rig.machine, rig.engine.screen, page, 1, 1, 80, 24);
    rig.feed("abc\x1b[1;44m\f");
    EXPECT_EQ(rig.attribute(), 0x03) << page;
    EXPECT_EQ(rig.attr(12, 40), 0x03) << page;
    EXPECT_EQ(rig.col(), 1);
    EXPECT_EQ(rig.line(), 1);
  }
}

TEST(AnsiState, SequencesSpanCallsAndFiles) {
  Rig rig;
  rig.feed("\x1b[1;3");
  rig.feed("1mA");
  EXPECT_EQ(rig.attr(1, 1), 0x0C);
  // A form feed ends an unfinished sequence: it is no final byte.
  rig.feed("\x1b[5");
  rig.feed("\f");
  EXPECT_EQ(rig.engine.reader.escState, vorlan::EscState::Idle);
  // ... but is music text while music is skipped.
  rig.feed("\x1b[MF");
  rig.feed("\fhidden");
  EXPECT_EQ(rig.text(1), "");
  rig.feed("\x0eshown");
  EXPECT_EQ(rig.text(1), "shown");
}

TEST(AnsiState, DeviceStatusReportIsKeptNotShown) {
  Rig rig;
  rig.feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(rig.engine.drawing.positionReport, "\x1b[03;07R");
  EXPECT_EQ(rig.text(3), "");
  EXPECT_EQ(rig.engine.reader.escState, vorlan::EscState::Idle);
}

TEST(AnsiState, BellSoundsWithoutDrawing) {
  Rig rig;
  rig.feed("\a");
  ASSERT_EQ(rig.machine->speaker.played.size(), 1u);
  EXPECT_EQ(rig.machine->speaker.played[0].frequency, 3140.0);
  EXPECT_NEAR(rig.machine->speaker.played[0].seconds, 0.0687, 0.001);
  EXPECT_EQ(rig.col(), 1);
}

TEST(AnsiState, RestoreFromAnotherWindowStaysInside) {
  Rig rig;
  rig.feed("\x1b[20;70H\x1b[s");
  vorlan::setWindow(*rig.machine, rig.engine.screen, -1, 1, 1, 40, 10);
  rig.engine.screen.savedCol = 70;  // as another form might leave it
  rig.engine.screen.savedRow = 20;
  rig.feed("\x1b[u");
  EXPECT_EQ(rig.col(), 40);
  EXPECT_EQ(rig.line(), 10);
}

TEST(AnsiDelay, DrawnCharactersWaitOnlyWhileViewing) {
  Rig rig;
  rig.engine.settings.delay = 17;
  auto before = platform::retracePulses(*rig.machine);
  rig.feed("ab");
  EXPECT_EQ(platform::retracePulses(*rig.machine), before);  // not viewing
  rig.engine.settings.viewingActive = 1;
  rig.feed("cd\r\n");
  // Two drawn characters, each (16 + 1) x 25 pulses; CR and LF do not wait.
  EXPECT_GE(platform::retracePulses(*rig.machine) - before, 2 * 17 * 25);
  EXPECT_LT(platform::retracePulses(*rig.machine) - before, 3 * 17 * 25);
}

TEST(AnsiMonochrome, ColoursIgnoredAndCellsInMonoMemory) {
  Rig rig;
  platform::setVideoMode(*rig.machine, 7);
  vorlan::initScreen(rig.engine);
  EXPECT_EQ(rig.engine.screen.videoSegment, platform::kMonoSegment);
  EXPECT_TRUE(rig.engine.screen.monochrome);
  rig.feed("\x1b[31;44mA\x1b[1;7mB");
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kMonoSegment, 0), 'A');
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kMonoSegment, 1), 0x07);
  EXPECT_EQ(platform::peekText(*rig.machine, platform::kMonoSegment, 3), 0x78);
}

TEST(SgrAttribute, PureTable) {
  struct Case {
    int from;
    std::vector<std::int16_t> params;
    int to;
  } cases[] = {
      {0x07, {0}, 0x07},      {0x1C, {7}, 0x49},      {0x8F, {7}, 0xF8},
      {0x07, {1, 31}, 0x0C},  {0x0F, {30}, 0x08},     {0x87, {41}, 0xC7},
      {0x07, {37, 40}, 0x07}, {0x07, {33, 46}, 0x36}, {0x07, {38, 48, 29, 50}, 0x07},
  };
  for (const auto& c : cases) {
    vorlan::SequenceParams p;
    for (std::size_t i = 0; i < c.params.size(); ++i) p.params[i] = c.params[i];
    p.paramCount = static_cast<std::int16_t>(c.params.size());
    EXPECT_EQ(
        vorlan::sgrAttribute(static_cast<std::int16_t>(c.from), p, false, vorlan::kAnsiColours),
        c.to)
        << std::hex << c.from;
  }
}

// The page form: a fixed 80x24 page on page 0 with a cursor of its own.
TEST(AnsiPageForm, TwentyFourthLineFeedAnswersPageFullWithoutScrolling) {
  Rig rig;
  rig.engine.page.col = 1;
  rig.engine.page.row = 1;
  EXPECT_FALSE(rig.feedPage("top"));
  EXPECT_FALSE(rig.feedPage(std::string(23, '\n')));
  EXPECT_TRUE(vorlan::feedPageByte(rig.engine, '\n'));
  EXPECT_EQ(rig.engine.page.row, 24);
  EXPECT_EQ(rig.text(1), "top");
  EXPECT_FALSE(rig.feedPage("\rnext"));
  EXPECT_EQ(rig.text(24), "next");
  EXPECT_EQ(rig.text(25), "");
}

TEST(AnsiPageForm, WrapPastTheLastCellAnswersPageFull) {
  Rig rig;
  rig.feedPage("\x1b[24;80H");
  EXPECT_TRUE(vorlan::feedPageByte(rig.engine, 'z'));
  EXPECT_EQ(rig.ch(24, 80), 'z');
  EXPECT_EQ(rig.engine.page.col, 1);
  EXPECT_EQ(rig.engine.page.row, 24);
}

TEST(AnsiPageForm, AModeCutShortThatFillsThePageLeavesItsLastByteForTheNext) {
  Rig rig;
  rig.feedPage("\x1b[24;79H\x1b[?5");
  EXPECT_TRUE(vorlan::feedPageByte(rig.engine, 'x'));
  EXPECT_EQ(rig.text(24), std::string(78, ' ') + "?5");
  EXPECT_TRUE(vorlan::pagePending(rig.engine));
  EXPECT_FALSE(vorlan::flushPagePending(rig.engine));
  EXPECT_EQ(rig.ch(24, 1), 'x');
}

TEST(AnsiPageForm, ClearsAndMovesOnTheFixedPage) {
  Rig rig;
  // The text screen's own window does not matter to the page form.
  vorlan::setWindow(*rig.machine, rig.engine.screen, -1, 10, 5, 20, 8);
  rig.feedPage("\x1b[44m\x1b[2J");
  EXPECT_EQ(rig.attr(1, 1), 0x03);
  EXPECT_EQ(rig.attr(24, 80), 0x03);
  EXPECT_EQ(rig.attr(25, 1), 0x07);
  rig.feedPage("\x1b[99;99HX\x1b[0;0HY");
  EXPECT_EQ(rig.ch(24, 80), 'X');
  EXPECT_EQ(rig.ch(1, 1), 'Y');
  rig.feedPage("\x1b[30B\x1b[90C");
  EXPECT_EQ(rig.engine.page.row, 24);
  EXPECT_EQ(rig.engine.page.col, 80);
  rig.feedPage("\f");
  EXPECT_EQ(rig.attribute(), 0x03);
  EXPECT_EQ(rig.engine.page.row, 1);
  // The window form's cursor was left alone.
  EXPECT_EQ(rig.col(), 10);
  EXPECT_EQ(rig.line(), 5);
}

TEST(AnsiPageForm, ParametersAreKeptApartFromTheWindowForm) {
  Rig rig;
  // The escape state is shared, the parameters are not: the page form goes
  // on from the window form's ESC [ with its own slots.
  rig.feed("\x1b[3;");
  rig.feedPage("4;5H");
  EXPECT_EQ(rig.engine.page.row, 4);
  EXPECT_EQ(rig.engine.page.col, 5);
  EXPECT_EQ(rig.engine.reader.window.params[0], 3);
  EXPECT_EQ(rig.line(), 1);
}

}  // namespace

namespace {

// feedText draws plain runs in one go; whatever the bytes and however they
// are cut into calls, it must leave what feeding byte by byte leaves.
TEST(AnsiFeedText, SameAsFeedingByteByByte) {
  const std::string alphabet =
      std::string("ab \xdb\xb0\x1b[[;;0123456789mHJKABCDsuMF\x0e\r\n\b\t\f\x16\x19\x01\x02\x05");
  std::mt19937 random(42);
  for (int trial = 0; trial < 200; ++trial) {
    std::string input;
    int length = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) input += alphabet[random() % alphabet.size()];
    Rig bytewise, chunked;
    for (Rig* rig : {&bytewise, &chunked}) {
      vorlan::setWindow(*rig->machine, rig->engine.screen, -1, 3, 2, 70, 20);
      rig->engine.drawing.insertMode = trial % 4 == 0;
    }
    for (char c : input) vorlan::feedByte(bytewise.engine, static_cast<std::uint8_t>(c));
    for (std::size_t i = 0; i < input.size();) {
      std::size_t n = 1 + random() % 90;
      chunked.feed(std::string_view(input).substr(i, n));
      i += n;
    }
    render_test::expectSameEngines(chunked, bytewise, input);
    if (HasFailure()) return;
  }
}

// The same over streams of the codes art is made of, with Avatar codes on
// and off, cut in two at every place.
TEST(AnsiFeedText, ArtCutAnywhereDrawsAsByteByByte) {
  std::mt19937 random(1995);
  for (int trial = 0; trial < 16; ++trial) {
    const std::string input = render_test::artStream(random, 24);
    const bool avatarCodes = trial % 4 != 3;
    Rig bytewise;
    bytewise.engine.reader.avatarCodes = avatarCodes;
    for (char c : input) vorlan::feedByte(bytewise.engine, static_cast<std::uint8_t>(c));
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      Rig split;
      split.engine.reader.avatarCodes = avatarCodes;
      split.feed(std::string_view(input).substr(0, cut));
      split.feed(std::string_view(input).substr(cut));
      SCOPED_TRACE("cut at " + std::to_string(cut));
      render_test::expectSameEngines(split, bytewise, input);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
