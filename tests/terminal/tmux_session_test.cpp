/*
 * Runs short programs in TmuxSession and checks what can be read back from them: screen text,
 * colours, replies to typed input, the exit status, and waits that run out. The last test hands
 * escape text straight to parse_styled and needs no session.
 */
#include "tests/terminal/tmux_session.h"

#include <gtest/gtest.h>

namespace terminal_test {
namespace {

TEST(TmuxSession, ShowsTheScreenTakesKeysAndGivesTheExitStatus) {
  TmuxOptions small;
  small.width = 40;
  small.height = 5;
  TmuxSession s({"sh", "-c",
                 "printf '\\342\\225\\224x\\033[1;37;44mhi\\033[0m\\n'; read line; "
                 "echo \"got $line\"; read key; exit 3"},
                small);
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_TRUE(s.wait_for_text("hi"));
  // The box character fills one cell, so 1 + 1 + 2 cells are used and 36 of the 40 columns are
  // blanks.
  EXPECT_EQ(s.line(0), "\u2554xhi" + std::string(36, ' '));
  auto cells = s.styled();
  EXPECT_EQ(cells[0][0].text, "\u2554");
  EXPECT_EQ(cells[0][1].fg, -1);
  EXPECT_EQ(cells[0][2].text, "h");
  // SGR 37 is palette colour 7; bold is reported as a flag of its own and doesn't turn it into 15.
  EXPECT_EQ(cells[0][2].fg, 7);
  EXPECT_EQ(cells[0][2].bg, 4);
  EXPECT_TRUE(cells[0][2].bold);
  EXPECT_FALSE(cells[0][4].bold);

  s.send_text("abc");
  s.send_keys({"Enter"});
  EXPECT_TRUE(s.wait_for_text("got abc"));
  EXPECT_TRUE(s.running());
  s.send_keys({"Enter"});
  EXPECT_EQ(s.wait_exit(), 3);
}

TEST(TmuxSession, ReportsDeathBySignal) {
  TmuxSession s({"sh", "-c", "kill -TERM $$"}, {});
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s.wait_exit(), 128 + 15);
}

TEST(TmuxSession, WaitForTextGivesUpAtTheTimeout) {
  TmuxSession s({"sleep", "5"}, {});
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_FALSE(s.wait_for_text("never", 100ms));
  EXPECT_FALSE(s.wait_exit(50ms).has_value());
}

TEST(ParseStyled, PaletteFormsAndResets) {
  // 27 and 25 end reverse and blink and 39 resets the foreground alone, so c keeps background 3
  // until the 0 before d.
  auto rows = parse_styled("\x1b[38;5;200;48;5;3ma\x1b[7;5mb\x1b[27;25;39mc\x1b[0md\ne", 5);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].fg, 200);
  EXPECT_EQ(rows[0][0].bg, 3);
  EXPECT_TRUE(rows[0][1].reverse);
  EXPECT_TRUE(rows[0][1].blink);
  EXPECT_FALSE(rows[0][2].reverse);
  EXPECT_EQ(rows[0][2].fg, -1);
  EXPECT_EQ(rows[0][2].bg, 3);
  EXPECT_EQ(rows[0][3].bg, -1);
  EXPECT_EQ(rows[0][4].text, " ");  // padded to the width
  EXPECT_EQ(rows[1][0].text, "e");
}

}  // namespace
}  // namespace terminal_test
