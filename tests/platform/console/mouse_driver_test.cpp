#include "platform/console/mouse_driver.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MouseDriver, ResetPutsThePointerInTheCentre) {
  MouseDriver d;
  d.report({1, 3, 3});
  d.reset();
  EXPECT_EQ(d.state(), (MouseState{0, 320, 96}));
}

TEST(MouseDriver, FirstReportKeepsThePointerThenMovementCounts) {
  MouseDriver d;
  d.report({0, 0, 0});  // the pointer enters at the top-left: no jump
  EXPECT_EQ(d.state(), (MouseState{0, 320, 96}));
  d.report({0, 7, 0});  // seven columns right
  EXPECT_EQ(d.state(), (MouseState{0, 376, 96}));
  d.report({1, 7, 2});  // two rows down, left button held
  EXPECT_EQ(d.state(), (MouseState{1, 376, 112}));
}

TEST(MouseDriver, MoveSetsAnOffsetThatLaterReportsKeep) {
  MouseDriver d;
  d.report({0, 10, 10});
  d.move(8, 90);
  EXPECT_EQ(d.state(), (MouseState{0, 8, 90}));
  d.report({0, 11, 9});  // one column right, one row up
  EXPECT_EQ(d.state(), (MouseState{0, 16, 82}));
}

TEST(MouseDriver, ThePointerStopsAtTheEdgesAndComesBackAtOnce) {
  MouseDriver d;
  d.report({0, 40, 12});
  d.move(600, 96);
  d.report({0, 79, 12});  // 39 columns further right: past the right edge
  EXPECT_EQ(d.state().x, 639);
  d.report({0, 78, 12});  // one column back
  EXPECT_EQ(d.state().x, 631);
  d.move(-50, 500);
  EXPECT_EQ(d.state(), (MouseState{0, 0, 199}));
}

}  // namespace
}  // namespace platform
