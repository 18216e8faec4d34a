// formdraw started with a FILE in a real terminal (tmux): an existing layout
// is loaded before the menu and Save offers its name; a FILE that does not
// exist starts an empty layout that Save writes under that name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/formdraw_session.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::TempDir;

TEST(FormdrawStartTerminalTest, AnExistingFileIsLoadedBeforeTheMenuAndSaveOffersIt) {
  TempDir dir("formdraw-start");
  dir.write("form.scr", kSmallLayout);
  TmuxSession s({built_program("formdraw"), "form.scr"}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  // The editor shows the loaded text, in the window the file gives.
  s.send_text("D");
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("Name:")) << s.screen();
  EXPECT_EQ(cells_at(s, 6, 6, 5), "Name:") << s.screen();
  ASSERT_NO_FATAL_FAILURE(leave_layout_editor(s));

  // Save offers the file (the name is longer than the field shows): taken
  // as offered, it replaces form.scr, which it keeps as form.bak.
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): /tmp/")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  ASSERT_TRUE(s.wait_until([&](const auto&) { return dir.exists("form.bak"); })) << s.screen();
  EXPECT_EQ(dir.read("form.bak"), kSmallLayout);
  EXPECT_EQ(dir.read("form.scr"), kSmallLayout);
  // Nothing changed: Esc ends at once.
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(FormdrawStartTerminalTest, AMissingFileStartsEmptyAndSaveWritesIt) {
  TempDir dir("formdraw-start");
  TmuxSession s({built_program("formdraw"), "new.scr"}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));
  EXPECT_FALSE(dir.exists("new.scr"));

  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): /tmp/")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  ASSERT_TRUE(s.wait_until([&](const auto&) { return dir.exists("new.scr"); })) << s.screen();
  EXPECT_TRUE(dir.exists("dd.dat"));
  EXPECT_FALSE(dir.exists("new.bak"));
}

TEST(FormdrawStartTerminalTest, AFileThatCannotBeReadSaysSoAndStartsEmpty) {
  TempDir dir("formdraw-start");
  dir.write("locked.scr", kSmallLayout);
  // As nobody, who may enter the folder but not read the file.
  ASSERT_EQ(
      std::system(
          ("chmod 755 " + dir.path() + " && chmod 600 " + dir.path() + "/locked.scr").c_str()),
      0);
  TmuxSession s({"runuser", "-u", "nobody", "--", built_program("formdraw"), "locked.scr"},
                in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for_text(">> File error")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  s.send_text("D");
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  EXPECT_FALSE(s.wait_for_text("Name:", std::chrono::seconds(1))) << s.screen();
}

}  // namespace
}  // namespace terminal_test
