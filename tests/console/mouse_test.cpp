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

}  // namespace
