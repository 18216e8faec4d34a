// formdraw ended from outside: SIGHUP (a dropped link), SIGTERM or SIGINT
// with unsaved changes leaves the layout in formdraw.sav, never replacing
// an earlier copy, in the state folder when the current one takes none, and
// the next start in that folder says so; with nothing unsaved, nothing is
// written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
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

// Types a label and ends formdraw by SIGHUP.
void hang_up_with_a_label(TmuxSession& s) {
  type_a_label(s);
  const int program = program_pid(s);
  ASSERT_GT(program, 0);
  kill(program, SIGHUP);
  EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
}

TEST(FormdrawRecoveryTest, ASecondHangUpKeepsTheFirstCopy) {
  TempDir dir("formdraw-recovery");
  const std::string kept = "txtfield(0,0,4,\"Kept\")\r\nwindowsize(20,77)\r\n";
  {
    TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
    ASSERT_TRUE(started_showing(s, "Screen definition"));
    hang_up_with_a_label(s);
  }
  {
    // The copy is not loaded or deleted: the next run's copy goes beside it.
    TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
    ASSERT_TRUE(started_showing(s, "Unsaved work was kept in"));
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
    hang_up_with_a_label(s);
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"formdraw-1.sav", "formdraw.sav"}));
  EXPECT_EQ(dir.read("formdraw.sav"), kept);
  EXPECT_EQ(dir.read("formdraw-1.sav"), kept);

  TmuxSession again({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(again, "Unsaved work was kept in"));
  ASSERT_TRUE(again.wait_for_text("formdraw-1.sav")) << again.screen();
  EXPECT_TRUE(again.wait_for_text(" formdraw.sav")) << again.screen();
}

TEST(FormdrawRecoveryTest, AReadOnlyFolderSendsTheCopyToTheStateFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only mount needs root";
  TempDir dir("formdraw-recovery");
  dir.write("work/.keep", "");
  ASSERT_EQ(mkdir((dir / "state").c_str(), 0755), 0);
  // A read-only file system, which even root cannot write to.
  if (mount("tmpfs", (dir / "work").c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{dir / "work"};
  TmuxOptions options = in_directory(dir / "work");
  options.environment.push_back("XDG_STATE_HOME=" + dir / "state");
  {
    TmuxSession s({built_program("formdraw")}, options);
    ASSERT_TRUE(started_showing(s, "Screen definition"));
    hang_up_with_a_label(s);
  }
  EXPECT_EQ(dir.read("state/textforms/formdraw.sav"),
            "txtfield(0,0,4,\"Kept\")\r\nwindowsize(20,77)\r\n");
  struct stat st {};
  ASSERT_EQ(stat((dir / "state/textforms/formdraw.sav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // The next start there names it by its whole path.
  TmuxSession again({built_program("formdraw")}, options);
  ASSERT_TRUE(started_showing(again, "Unsaved work was kept in"));
  EXPECT_TRUE(again.wait_for_text("/textforms/formdraw.sav")) << again.screen();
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
