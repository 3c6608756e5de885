// One case of the interpreter through every road that feeds it: whole,
// byte by byte, cut in two at every place, as a file under the line rule
// (whole and a byte at a time), on the page form and on the overview. The
// text roads must leave exactly what feeding it whole leaves; the page form
// and the overview, where they define the same behaviour, the same cells,
// cursor and attribute.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/video_bios.h"
#include "render/art_streams.h"
#include "render/text_screen_rig.h"
#include "viewer/render/art_feed.h"
#include "viewer/render/mini_renderer.h"

namespace render_test {

// Roads a case leaves out, where that form defines the bytes otherwise.
enum Road : unsigned {
  NotOnThePage = 1,      // e.g. insert mode, which the page form has not
  NotOnTheOverview = 2,  // e.g. positions below row 24, which the overview keeps
};

inline void expectEveryRoadAlike(const std::string& input, bool avatarCodes, unsigned skip = 0) {
  SCOPED_TRACE(testing::PrintToString(input));
  auto fresh = [&](Rig& rig) { rig.engine.reader.avatarCodes = avatarCodes; };
  Rig whole;
  fresh(whole);
  whole.feed(input);

  Rig bytewise;
  fresh(bytewise);
  for (char c : input) vorlan::feedByte(bytewise.engine, static_cast<std::uint8_t>(c));
  expectSameEngines(bytewise, whole, input);

  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    Rig split;
    fresh(split);
    split.feed(std::string_view(input).substr(0, cut));
    split.feed(std::string_view(input).substr(cut));
    SCOPED_TRACE("cut at " + std::to_string(cut));
    expectSameEngines(split, whole, input);
  }

  // As a file of one line, which the line rule feeds as it stands.
  if (input.find_first_of(std::string("\r\x1a\0", 3)) == std::string::npos) {
    const std::string file = input + "\r\n";
    Rig lines, byLine, byteAtATime;
    for (Rig* rig : {&lines, &byLine, &byteAtATime}) fresh(*rig);
    lines.feed(file);
    vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(file);
    vorlan::feedArt(byLine.engine, reader);
    expectSameEngines(byLine, lines, file);
    vorlan::LineRule rule;
    for (std::size_t i = 0; i < file.size();)
      i += vorlan::readWindowArt(byteAtATime.engine, rule, std::string_view(file).substr(i, 1))
               .taken;
    vorlan::endWindowArt(byteAtATime.engine, rule);
    expectSameEngines(byteAtATime, lines, file);
  }

  if (!(skip & NotOnThePage)) {
    Rig page;
    fresh(page);
    page.feedPage(input);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(page.row(r), whole.row(r)) << "page row " << r;
    EXPECT_EQ(page.engine.page.col, whole.col()) << "page";
    EXPECT_EQ(page.engine.page.row, whole.line()) << "page";
    EXPECT_EQ(page.attribute(), whole.attribute()) << "page";
    EXPECT_EQ(page.machine->video.blinkEnabled, whole.machine->video.blinkEnabled) << "page";
  }

  if (!avatarCodes && !(skip & NotOnTheOverview)) {
    // The overview starts from a form feed: so does the window it is held to.
    Rig text, mini;
    fresh(text);
    text.feed("\f" + input);
    platform::setVideoMode(*mini.machine, 0x12);
    for (char c : "\f" + input) vorlan::feedMiniByte(mini.engine, static_cast<std::uint8_t>(c));
    EXPECT_EQ(mini.engine.mini.miniCol, text.col()) << "overview";
    EXPECT_EQ(mini.engine.mini.miniRow, text.line()) << "overview";
    EXPECT_EQ(mini.engine.mini.miniAttribute, text.attribute()) << "overview";
    EXPECT_EQ(mini.machine->video.blinkEnabled, text.machine->video.blinkEnabled) << "overview";
  }
}

}  // namespace render_test
