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

TEST(MouseDriver, APointerRestingOnTheTopBottomOrLeftEdgePushesOn) {
  struct Case {
    const char* what;
    MouseReport rest;
    bool edge;
    MouseState pushed;  // after push_to_edge, from the middle of the screen
  } cases[] = {
      {"top row", {0, 40, 0}, true, {0, 320, 0}},
      {"bottom row", {0, 40, 24}, true, {0, 320, 192}},
      {"below the screen", {0, 40, 30}, true, {0, 320, 199}},
      {"left column", {0, 0, 12}, true, {0, 0, 96}},
      {"right column: no rule there", {0, 79, 12}, false, {}},
      {"a button held", {1, 40, 0}, false, {}},
      {"the middle", {0, 40, 12}, false, {}},
  };
  for (const Case& c : cases) {
    MouseDriver d;
    d.report({0, 40, 12});
    d.report(c.rest);
    d.move(320, 90);  // where read_key's edge rules put the pointer
    EXPECT_EQ(d.at_edge(), c.edge) << c.what;
    if (!c.edge) continue;
    d.push_to_edge();
    EXPECT_EQ(d.state(), c.pushed) << c.what;
  }
}

}  // namespace
}  // namespace platform
