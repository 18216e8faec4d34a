// Load, help and Edit of the built formdraw in a real terminal (tmux): a file
// with a bad line opens in the text editor on that line, is mended and
// loaded, and the layout editor shows it; F1 without and with formdraw.hlp;
// an Edit saved under a second name.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

const std::string kGoodLines =
    "field(\"Surname\",str,2,10,5)\r\n"
    "txtfield(2,0,5,\"Name:\")\r\n";
const std::string kPos = "windowpos(3,5)\r\n";

TEST(FormdrawLoadTerminalTest, MendsABadLineLoadsShowsHelpAndEditsUnderASecondName) {
  TempDir dir("formdraw-load");
  dir.write("form.scr", kGoodLines + "windowsize(10 40)\r\n" + kPos);
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  // Load: the editor opens on the third line with the check's message.
  ASSERT_NO_FATAL_FAILURE(load_by_name(s, "form.scr"));
  ASSERT_TRUE(s.wait_for_text("Syntax error in line")) << s.screen();
  EXPECT_NE(s.line(0).find("screen definition"), std::string::npos) << s.screen();
  EXPECT_NE(s.line(0).find(dir.path() + "/form.scr"), std::string::npos) << s.screen();
  EXPECT_TRUE(s.wait_for_text(" Line 3/5  Col 1 ")) << s.screen();
  EXPECT_EQ(s.line(3).substr(0, 17), "windowsize(10 40)");

  // Mended: the line deleted and typed again; F10 writes and reloads it.
  s.send_keys({"C-y"});
  s.send_text("windowsize(10,40)");
  s.send_keys({"Enter", "F10"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  EXPECT_EQ(dir.read("form.scr"), kGoodLines + "windowsize(10,40)\r\n" + kPos);

  // The layout editor shows it: the window 13 by 43 at row 3, column 5, the
  // label at form (2, 0) and the field at (2, 10), five cells highlighted.
  s.send_text("D");
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("Name:")) << s.screen();
  EXPECT_EQ(cells_at(s, 6, 6, 5), "Name:") << s.screen();
  EXPECT_NE(s.line(3).find("Editing screen layout"), std::string::npos) << s.screen();
  {
    auto cells = s.styled();
    for (int c = 16; c < 21; ++c) EXPECT_EQ(cells[6][c].bg, 7) << "column " << c;
    EXPECT_NE(cells[6][21].bg, 7);
  }

  // F1 without formdraw.hlp: the message box, one key, back in the editor.
  s.send_keys({"F1"});
  ASSERT_TRUE(s.wait_for_text("Help file missing!")) << s.screen();
  s.send_text("x");
  ASSERT_TRUE(s.wait_for_gone("Help file missing!")) << s.screen();
  EXPECT_TRUE(s.wait_for_text("F1:Hlp F3:Del fld")) << s.screen();

  // With the file there (read afresh each time): the viewer in HELP.
  std::filesystem::copy_file(HELP_FILE, dir / "formdraw.hlp");
  s.send_keys({"F1"});
  ASSERT_TRUE(s.wait_for_text("FORMDRAW  -  HELP")) << s.screen();
  EXPECT_NE(s.line(5).find("HELP"), std::string::npos) << s.screen();
  s.send_keys({"PPage", "NPage"});
  ASSERT_TRUE(s.wait_for_gone("FORMDRAW  -  HELP")) << s.screen();  // scrolled
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("F1:Hlp F3:Del fld")) << s.screen();
  EXPECT_TRUE(s.wait_for_gone("HELP")) << s.screen();

  ASSERT_NO_FATAL_FAILURE(leave_layout_editor(s));

  // Edit: a line added at the start, saved under a second name.
  s.send_text("E");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text("form.scr");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("screen definition")) << s.screen();
  s.send_text("value(\"Telephone\",\"\")");
  s.send_keys({"Enter", "F10"});
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): /tmp/")) << s.screen();
  s.send_text("copy");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);

  EXPECT_EQ(dir.read("form.scr"), kGoodLines + "windowsize(10,40)\r\n" + kPos);
  EXPECT_EQ(dir.read("copy.SCR"),
            "value(\"Telephone\",\"\")\r\n" + kGoodLines + "windowsize(10,40)\r\n" + kPos);
}

// The number of threads of a running process, from /proc; 0 when unknown.
int thread_count(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// A layout of megabytes: the bad line far into it opens the editor on that
// line, formdraw still runs on its one thread, and the signal that ends it
// gives the terminal back.
TEST(FormdrawLoadTerminalTest, ABadLineFarIntoALargeLayoutOpensTheEditorThere) {
  TempDir dir("formdraw-large-load");
  std::string text;
  int lines = 0;
  for (int row = 0; lines < 70000; ++row) {
    for (int slot = 0; slot < 20; ++slot, lines += 2) {
      std::string n = std::to_string(row * 20 + slot);
      text += "txtfield(" + std::to_string(row) + "," + std::to_string(slot * 60) + ",12,\"Label " +
              n + "\")\r\n";
      text += "field(\"Field" + n + "\",str," + std::to_string(row) + "," +
              std::to_string(slot * 60 + 14) + ",40)\r\n";
    }
  }
  text += "windowsize(20 77)\r\nwindowpos(1,0)\r\n";
  ASSERT_GT(text.size(), size_t{2} << 20);
  dir.write("big.scr", text);
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));
  ASSERT_NO_FATAL_FAILURE(load_by_name(s, "big.scr"));
  ASSERT_TRUE(s.wait_for_text("Syntax error in line", std::chrono::seconds(20))) << s.screen();
  // The editor counts the empty line after the last line end too.
  EXPECT_TRUE(
      s.wait_for_text(" Line " + std::to_string(lines + 1) + "/" + std::to_string(lines + 3) + " "))
      << s.screen();

  int program = program_pid(s);
  ASSERT_GT(program, 0);
  EXPECT_EQ(thread_count(program), 1);
  kill(program, SIGTERM);
  EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(dir.read("big.scr"), text);
}

}  // namespace
}  // namespace terminal_test
