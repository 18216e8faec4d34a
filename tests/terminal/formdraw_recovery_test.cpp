// formdraw ended from outside: SIGHUP (a dropped link), SIGTERM or SIGINT
// with unsaved changes leaves the layout in formdraw.sav, never replacing
// an earlier copy, in the state folder when the current one takes none, and
// the next start in that folder says so; with nothing unsaved, nothing is
// written. The text of an open text editor with changes goes beside it, to
// the edited file's name plus .sav.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Types a label into a new layout and goes back to the main menu.
void type_a_label(TmuxSession& s) {
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  s.send_text("Kept");
  ASSERT_TRUE(s.wait_for_text("\"Kept\"")) << s.screen();
  leave_layout_editor(s);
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

// Opens "Edit layout definition file" on `name`, types a line at its
// start and ends formdraw by SIGHUP.
void hang_up_while_editing(TmuxSession& s, const std::string& name) {
  s.send_text("E");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text(name);
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("screen definition")) << s.screen();
  s.send_text("typed(1)");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("  Changed")) << s.screen();
  const int program = program_pid(s);
  ASSERT_GT(program, 0);
  kill(program, SIGHUP);
  EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(FormdrawRecoveryTest, AHangUpKeepsTheEditedTextBesideItsFile) {
  TempDir dir("formdraw-text-recovery");
  const std::string original = "txtfield(0,0,4,\"Kept\")\r\nwindowsize(20,77)\r\n";
  const std::string typed = "typed(1)\r\n" + original;
  dir.write("my.scr", original);
  ASSERT_EQ(chmod((dir / "my.scr").c_str(), 0640), 0);
  {
    TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
    ASSERT_TRUE(started_showing(s, "Screen definition"));
    hang_up_while_editing(s, "my.scr");
  }
  {
    // The first copy is kept: the second goes to the next free name.
    TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
    ASSERT_TRUE(started_showing(s, "Unsaved work was kept in"));
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
    hang_up_while_editing(s, "my.scr");
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"my.scr", "my.scr-1.sav", "my.scr.sav"}));
  EXPECT_EQ(dir.read("my.scr"), original);
  EXPECT_EQ(dir.read("my.scr.sav"), typed);
  EXPECT_EQ(dir.read("my.scr-1.sav"), typed);
  EXPECT_EQ(mode_of(dir / "my.scr.sav"), 0640u);
  EXPECT_EQ(mode_of(dir / "my.scr-1.sav"), 0640u);

  TmuxSession again({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(again, "Unsaved work was kept in"));
  EXPECT_TRUE(again.wait_for_text(" my.scr-1.sav")) << again.screen();
  EXPECT_TRUE(again.wait_for_text(" my.scr.sav")) << again.screen();
}

TEST(FormdrawRecoveryTest, AnEndDuringALoadsCorrectionKeepsTheLayoutAndTheText) {
  TempDir dir("formdraw-text-recovery");
  const std::string original =
      "txtfield(2,0,5,\"Name:\")\r\nwindowsize(10 40)\r\nwindowpos(3,5)\r\n";
  dir.write("form.scr", original);
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));
  ASSERT_NO_FATAL_FAILURE(load_by_name(s, "form.scr"));
  ASSERT_TRUE(s.wait_for_text("Syntax error in line")) << s.screen();
  s.send_keys({"C-y"});
  s.send_text("windowsize(10,40)");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("  Changed")) << s.screen();
  const int program = program_pid(s);
  ASSERT_GT(program, 0);
  kill(program, SIGTERM);
  EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);

  EXPECT_EQ(dir.read("form.scr"), original);
  EXPECT_EQ(dir.read("form.scr.sav"),
            "txtfield(2,0,5,\"Name:\")\r\nwindowsize(10,40)\r\nwindowpos(3,5)\r\n");
  // The layout as far as it was loaded: the line before the problem.
  ASSERT_TRUE(dir.exists("formdraw.sav"));
  EXPECT_NE(dir.read("formdraw.sav").find("txtfield(2,0,5,\"Name:\")"), std::string::npos)
      << dir.read("formdraw.sav");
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
