#include "viewer/console/mouse.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "support/test_machine.h"

namespace {

using vorlan_test::makeMachine;

platform::MachineConfig withMouse(platform::MouseSetting setting) {
  platform::MachineConfig config;
  config.mouse = setting;
  return config;
}

TEST(MouseReset, AnswersTheButtonCountOrZero) {
  EXPECT_EQ(vorlan::mouseReset(*makeMachine(withMouse(platform::MouseSetting::Present))), 2);
  auto absent = makeMachine(withMouse(platform::MouseSetting::Absent));
  EXPECT_EQ(vorlan::mouseReset(*absent), 0);
  EXPECT_EQ(absent->mouse.callCount, 0);  // a null vector is never called
  EXPECT_EQ(vorlan::mouseReset(*makeMachine(withMouse(platform::MouseSetting::BareIret))), 0);
}

TEST(MouseCall, NullVectorAndBareIretAreNeverCalled) {
  for (auto setting : {platform::MouseSetting::Absent, platform::MouseSetting::BareIret}) {
    auto m = makeMachine(withMouse(setting));
    vorlan::MouseCallState state;
    int ax = 1, bx = 0, cx = 0, dx = 0;
    vorlan::mouseCall(*m, state, ax, bx, cx, dx);
    EXPECT_EQ(m->mouse.callCount, 0);
    EXPECT_EQ(state.mouseChecked, 1);
    EXPECT_EQ(state.mouseFound, 0);
    EXPECT_EQ(ax, 1);  // registers unchanged
  }
}

TEST(MouseCall, ADriverIsFoundByTheFirstCall) {
  auto m = makeMachine();
  vorlan::MouseCallState state;
  int ax = 0, bx = 0, cx = 0, dx = 0;
  vorlan::mouseCall(*m, state, ax, bx, cx, dx);
  EXPECT_EQ(state.mouseFound, 1);
  vorlan::mouseCursorOn(*m, state);
  EXPECT_TRUE(platform::mousePointerShown(*m));
  vorlan::mouseCursorOff(*m, state);
  EXPECT_FALSE(platform::mousePointerShown(*m));
}

TEST(ReadKeyOrClick, AHeldButtonCountsAsSpace) {
  auto m = makeMachine();
  platform::pushKey(*m, platform::keyFromChar('q'));
  platform::setHostMouse(*m, 80, 80, 2);
  EXPECT_EQ(vorlan::readKeyOrClick(*m, 2, platform::kNoDeadline), " ");
  platform::setHostMouse(*m, 80, 80, 0);
  platform::pushKey(*m, platform::keyFromChar('q'));
  EXPECT_EQ(vorlan::readKeyOrClick(*m, 2, platform::kNoDeadline), "q");
  // Without a mouse the buttons are not looked at.
  platform::setHostMouse(*m, 80, 80, 1);
  EXPECT_EQ(vorlan::readKeyOrClick(*m, 0, platform::kNoDeadline), "");
}

TEST(MouseWheel, ClicksArriveAsArrowKeysWhileTheBufferHasRoom) {
  auto m = makeMachine();
  EXPECT_EQ(platform::mouseWheel(*m, -2), 2);  // towards the user
  EXPECT_EQ(platform::mouseWheel(*m, 1), 1);
  EXPECT_EQ(vorlan::readKeyOrClick(*m, 2, platform::kNoDeadline), platform::key::Down);
  EXPECT_EQ(vorlan::readKeyOrClick(*m, 2, platform::kNoDeadline), platform::key::Down);
  EXPECT_EQ(vorlan::readKey(*m), platform::key::Up);
  EXPECT_EQ(vorlan::readKey(*m), "");
  // The fifteen-key buffer takes no more than it has room for.
  EXPECT_EQ(platform::mouseWheel(*m, 40), 15);
  EXPECT_EQ(platform::mouseWheel(*m, -1), 0);
  // No driver, no wheel.
  for (auto setting : {platform::MouseSetting::Absent, platform::MouseSetting::BareIret}) {
    auto without = makeMachine(withMouse(setting));
    EXPECT_EQ(platform::mouseWheel(*without, 3), 0);
    EXPECT_TRUE(platform::keyboardEmpty(*without));
  }
}

TEST(BrowserClickMap, RowsAndLegends) {
  struct Case {
    bool left, right;
    int row, col;
    vorlan::KeyCode key;
    int selRow;
    bool waitForRelease, redraw;
  };
  const Case cases[] = {
      {true, false, 18, 40, platform::key::Up, 0, false, false},    // above the list: Up
      {true, false, 24, 40, platform::key::Down, 0, false, false},  // below: Down
      {true, false, 21, 40, "", 3, false, true},                    // list row 22: select
      {false, true, 21, 40, "\r", 3, false, false},                 // right: select + Enter
      {false, true, 2, 40, "\r", 0, false, false},                  // right elsewhere: Enter
      {true, false, 13, 5, platform::key::F1, 0, true, false},      // F1 legend
      {true, false, 13, 18, platform::key::F2, 0, true, false},     // F2 legend
      {true, false, 13, 78, platform::key::F8, 0, true, false},     // F8 legend
      {true, false, 13, 10, "", 0, true, false},                    // between legends
      {true, false, 5, 5, "", 0, false, true},                      // elsewhere
  };
  for (const auto& c : cases) {
    auto click = vorlan::browserClickAction(c.left, c.right, c.row, c.col);
    EXPECT_EQ(click.key, c.key) << c.row << "," << c.col;
    EXPECT_EQ(click.selRow, c.selRow) << c.row << "," << c.col;
    EXPECT_EQ(click.waitForRelease, c.waitForRelease) << c.row << "," << c.col;
    EXPECT_EQ(click.redrawList, c.redraw) << c.row << "," << c.col;
  }
}

}  // namespace
