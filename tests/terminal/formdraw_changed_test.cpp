// The changed mark and the question before a Save replaces another file, in
// the built formdraw in a real terminal (tmux).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/formdraw_session.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::TempDir;

// The position line's cell 29 shows the mark.
bool mark_is(const TmuxSession& s, char mark) {
  // "ROW:0     " and "COL:0     " take 10 cells each and the mode word with its blanks 9, which
  // puts the mark at 29, counted from 0. The ROW: test keeps the first line of another screen from
  // matching a blank.
  return s.wait_until([&](const std::vector<std::string>& lines) {
    return lines.size() > 0 && lines[0].size() > 29 && lines[0][29] == mark &&
           lines[0].rfind("ROW:", 0) == 0;
  });
}

TEST(FormdrawChangedTerminalTest, TheMarkShowsAChangeAndGoesWithUndoAndWithSave) {
  TempDir dir("formdraw-changed");
  dir.write("form.scr", kSmallLayout);
  TmuxSession s({built_program("formdraw"), "form.scr"}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  s.send_text("D");
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  EXPECT_TRUE(mark_is(s, ' ')) << s.screen();
  s.send_text("x");
  EXPECT_TRUE(mark_is(s, '*')) << s.screen();
  // Taken back to what the load left: no change.
  s.send_keys({"C-z"});
  EXPECT_TRUE(mark_is(s, ' ')) << s.screen();
  s.send_keys({"C-r"});
  EXPECT_TRUE(mark_is(s, '*')) << s.screen();
  // A fatal failure inside the helper only leaves the helper; this macro ends the test as well.
  ASSERT_NO_FATAL_FAILURE(leave_layout_editor(s));

  // Saved to the current file: no question, and the mark is gone.
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): /tmp/")) << s.screen();
  // Enter takes the offered name, the path of the loaded file.
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  EXPECT_NE(dir.read("form.scr"), kSmallLayout);
  s.send_text("D");
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  EXPECT_TRUE(mark_is(s, ' ')) << s.screen();
  ASSERT_NO_FATAL_FAILURE(leave_layout_editor(s));
  // With a change still unsaved, Esc would bring up a question here and the program would not end.
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(FormdrawChangedTerminalTest, SaveOverAnotherExistingFileAsksAndNKeepsIt) {
  TempDir dir("formdraw-changed");
  dir.write("form.scr", kSmallLayout);
  // Differs from the loaded layout, so a replacement shows in the contents.
  const std::string other = "windowsize(5,20)\r\n";
  dir.write("other.scr", other);
  TmuxSession s({built_program("formdraw"), "form.scr"}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text("other.scr");
  s.send_keys({"Enter"});
  // The typed name was relative; the question shows it joined to the directory the program runs
  // in.
  ASSERT_TRUE(s.wait_for_text(dir.path() + "/other.scr exists. Replace it? (Y/N)")) << s.screen();
  s.send_text("n");
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  EXPECT_EQ(dir.read("other.scr"), other);
  // N must leave the folder as it was, so no backup may have been made before the answer.
  EXPECT_FALSE(dir.exists("other.bak"));

  // Y replaces it.
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text("other.scr");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("exists. Replace it? (Y/N)")) << s.screen();
  s.send_text("y");
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  // The layout was not edited, so the file written must equal the loaded text byte for byte.
  EXPECT_EQ(dir.read("other.scr"), kSmallLayout);
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace terminal_test
