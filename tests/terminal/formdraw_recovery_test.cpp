// formdraw ended from outside: SIGHUP (a dropped link) or SIGTERM with
// unsaved changes leaves the layout in formdraw.sav, and the next start in
// that folder says so; with nothing unsaved, nothing is written.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::TempDir;

// Types a label into a new layout and goes back to the main menu.
void type_a_label(TmuxSession& s) {
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  s.send_text("Kept");
  ASSERT_TRUE(s.wait_for_text("\"Kept\"")) << s.screen();
  // F10, then Esc in the paste-box and import/export questions.
  s.send_keys({"F10"});
  ASSERT_TRUE(s.wait_for_text("Paste buffer Setup")) << s.screen();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Define Import/Export Parameters?")) << s.screen();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
}

TEST(FormdrawRecoveryTest, AnEndSignalKeepsUnsavedWorkForTheNextStart) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    TempDir dir("formdraw-recovery");
    {
      TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
      ASSERT_TRUE(started_showing(s, "Screen definition"));
      type_a_label(s);
      const int program = program_pid(s);
      ASSERT_GT(program, 0);
      kill(program, sig);
      EXPECT_EQ(s.wait_exit(), 128 + sig);
      EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
    }
    EXPECT_EQ(dir.read("formdraw.sav"),
              "txtfield(0,0,4,\"Kept\")\r\n"
              "windowsize(20,77)\r\n");
    EXPECT_FALSE(dir.exists("dd.dat"));

    TmuxSession again({built_program("formdraw")}, in_directory(dir.path()));
    ASSERT_TRUE(started_showing(again, "Unsaved work was kept in"));
    again.send_keys({"Enter"});
    ASSERT_TRUE(again.wait_for_text("Screen definition")) << again.screen();
    again.send_keys({"Escape"});  // nothing changed in this run: no question
    EXPECT_EQ(again.wait_exit(), 0);
  }
}

TEST(FormdrawRecoveryTest, NothingIsWrittenWhenNothingIsUnsaved) {
  TempDir dir("formdraw-no-recovery");
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));
  const int program = program_pid(s);
  ASSERT_GT(program, 0);
  kill(program, SIGHUP);
  EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
  EXPECT_FALSE(dir.exists("formdraw.sav"));
}

}  // namespace
}  // namespace terminal_test
