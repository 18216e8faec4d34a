// keyshow in a real terminal: every key named for formdraw's keyboard that
// tmux can send gives its line, under both TERM settings tmux users have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;

// One key to press and the text its bottom row must begin with.
struct KeyCase {
  std::string key;  // tmux key name
  std::string line;
};

// Shift adds 10 to a function key's number and Ctrl adds 20, so S-F10 is fkey(20) and C-F10 is
// fkey(30). The order matters at the end: the test later looks for "8" and "Escape" on the rows
// above the bottom.
const std::vector<KeyCase> kKeys = {
    {"Enter", "13 = cr"},
    {"Tab", "9 = tab"},
    {"BTab", "0 15 = btab"},
    {"BSpace", "8 = bdel"},
    {"C-h", "127 = ctrlbdel"},
    {"C-a", "1 = ctrl(a)"},
    {"C-z", "26 = ctrl(z)"},
    {"C-c", "3 = break"},
    {"a", "97 = char(97)"},
    {"~", "126 = char(126)"},
    {"F1", "0 59 = fkey(1)"},
    {"F5", "0 63 = fkey(5)"},
    {"F10", "0 68 = fkey(10)"},
    {"S-F1", "0 84 = fkey(11)"},
    {"S-F10", "0 93 = fkey(20)"},
    {"C-F1", "0 94 = fkey(21)"},
    {"C-F10", "0 103 = fkey(30)"},
    {"M-F1", "0 104 = otherspec"},
    {"M-F10", "0 113 = otherspec"},
    {"F11", "0 133 = otherspec"},
    {"F12", "0 134 = otherspec"},
    {"Up", "0 72 = up"},
    {"Down", "0 80 = down"},
    {"Left", "0 75 = left"},
    {"Right", "0 77 = right"},
    {"Home", "0 71 = home"},
    {"End", "0 79 = end"},
    {"PPage", "0 73 = pgup"},
    {"NPage", "0 81 = pgdn"},
    {"IC", "0 82 = ins"},
    {"DC", "0 83 = del"},
    {"C-Left", "0 115 = ctrlleft"},
    {"C-Right", "0 116 = ctrlright"},
    {"C-End", "0 117 = ctrlend"},
    {"C-NPage", "0 118 = ctrlpgdn"},
    {"C-Home", "0 119 = ctrlhome"},
    {"C-PPage", "0 132 = ctrlpgup"},
    {"M-a", "0 30 = otherspec"},
    {"M-x", "0 45 = otherspec"},
    {"S-Up", "0 176 = shiftup"},
    {"S-Down", "0 177 = shiftdown"},
    {"S-Left", "0 178 = shiftleft"},
    {"S-Right", "0 179 = shiftright"},
    {"S-Home", "0 180 = shifthome"},
    {"S-End", "0 181 = shiftend"},
    {"S-PPage", "0 182 = shiftpgup"},
    {"S-NPage", "0 183 = shiftpgdn"},
    {"8", "56 = char(56)"},
    {"Escape", "27 = esc"},
};

// Waits until row 24, counted from 0, starts with `line` and a blank. The blank rules out a longer
// line that merely begins the same. The session must be at least 25 rows high.
bool bottom_line_is(const TmuxSession& s, const std::string& line) {
  return s.wait_until([&](const std::vector<std::string>& rows) {
    return rows[24].substr(0, line.size() + 1) == line + " ";
  });
}

class KeyshowInTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyshowInTerminal, EveryKeyGivesItsLine) {
  TmuxOptions options;
  options.term = GetParam();
  TmuxSession s({built_program("keyshow")}, options);
  ASSERT_TRUE(started_showing(s, "Esc twice ends"));
  // One key at a time, each waiting for its line. No two entries share a line, so the previous
  // key's line cannot pass for the new one.
  for (const KeyCase& k : kKeys) {
    s.send_keys({k.key});
    EXPECT_TRUE(bottom_line_is(s, k.line)) << k.key << " gave: " << s.line(24);
  }
  // Also stands between the table's Escape and the next one, so that the two are not in a row.
  s.send_text("\u00e4");  // a letter of the code page's upper half
  EXPECT_TRUE(bottom_line_is(s, "132 = char(132)")) << s.line(24);
  // Older lines scroll up.
  std::vector<std::string> rows = s.lines();
  // The letter's line holds row 24, which leaves the table's last two entries on rows 23 and 22.
  EXPECT_TRUE(rows[23].starts_with("27 = esc")) << rows[23];
  EXPECT_TRUE(rows[22].starts_with("56 = char(56)")) << rows[22];
  // Pasted text is one paste, not keys.
  s.paste("two\nlines");
  // The line break counts as one character: 3 + 1 + 5 = 9.
  EXPECT_TRUE(bottom_line_is(s, "0 184 = paste of 9 characters")) << s.line(24);
  EXPECT_TRUE(s.running());
  // The paste came in between, so this Escape counts as the first and only gives its line; the one
  // after it ends the program.
  s.send_keys({"Escape"});
  ASSERT_TRUE(bottom_line_is(s, "27 = esc"));
  EXPECT_TRUE(s.running());
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terms, KeyshowInTerminal, ::testing::Values("tmux-256color", "screen"));

TEST(Keyshow, MouseButtonsShowAsTheKeysTheyGive) {
  TmuxSession s({built_program("keyshow")}, {});
  ASSERT_TRUE(started_showing(s, "Esc twice ends"));
  // An SGR mouse report: button 0 at column 40, row 12. A final M is a press, a final m the
  // release.
  s.send_bytes("\x1b[<0;40;12M");
  EXPECT_TRUE(bottom_line_is(s, "mouse = cr")) << s.line(24);
  s.send_bytes("\x1b[<0;40;12m");
  EXPECT_TRUE(bottom_line_is(s, "mouse = mouse(0,0,0)")) << s.line(24);
  s.send_bytes("\x1b[<2;40;12M");
  EXPECT_TRUE(bottom_line_is(s, "mouse = esc")) << s.line(24);
  s.send_keys({"Escape"});  // an Esc after the right button: the second in a row
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace terminal_test
