// Pasting into the built formdraw in a real terminal (tmux's bracketed
// paste-buffer -p): a paste is text where text is typed (the layout editor, a
// file name, the text editor) and is dropped whole where keys choose (menus).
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

TEST(FormdrawPasteTest, APasteIsTextWhereTextIsTypedAndNothingElsewhere) {
  TempDir dir("formdraw-paste");
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  // The main menu: the hot letters of Save and Load pasted choose nothing;
  // the key after the paste moves the bar as ever.
  s.paste("Sl\n");
  s.send_keys({"Down"});
  ASSERT_TRUE(s.wait_until([&](const std::vector<std::string>&) {
    auto cells = s.styled();
    return cells[11][26].bg == 7 && cells[10][26].bg != 7;
  })) << s.screen();
  EXPECT_EQ(s.screen().find("File name"), std::string::npos) << s.screen();

  // The layout editor: typed as text, each line under the one before from
  // the cursor's column; one undo step takes it all back.
  s.send_keys({"Up", "Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  s.send_keys({"Down", "Right", "Right"});
  ASSERT_TRUE(s.wait_for_text("ROW:1     COL:2")) << s.screen();
  s.paste("Name:\n\tCity:");
  ASSERT_TRUE(shows_at(s, kFormTop + 1, kFormLeft + 2, "Name:")) << s.screen();
  ASSERT_TRUE(shows_at(s, kFormTop + 2, kFormLeft + 2, " City:")) << s.screen();
  EXPECT_TRUE(s.wait_for_text("ROW:2     COL:8")) << s.screen();
  s.send_keys({"C-z"});
  ASSERT_TRUE(shows_at(s, kFormTop + 1, kFormLeft, std::string(12, ' '))) << s.screen();
  ASSERT_TRUE(shows_at(s, kFormTop + 2, kFormLeft, std::string(12, ' '))) << s.screen();
  s.send_keys({"C-r"});
  ASSERT_TRUE(shows_at(s, kFormTop + 1, kFormLeft + 2, "Name:")) << s.screen();
  ASSERT_TRUE(shows_at(s, kFormTop + 2, kFormLeft + 2, " City:")) << s.screen();

  // The questions after the editor: a pasted answer answers nothing.
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Paste buffer Setup")) << s.screen();
  s.paste("d");
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Define Import/Export Parameters?")) << s.screen();
  s.paste("Y");
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_gone("Define Import/Export")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  EXPECT_EQ(s.screen().find("Enter Notes Length"), std::string::npos) << s.screen();

  // A file name: the paste's first line.
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.paste("pasted\nsecond line");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): pasted ")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();

  // The text editor: inserted as it stands, not indented again, and one
  // undo step.
  s.send_text("E");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.paste("notes");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();
  s.paste("  one(1)\n\ttwo(2)\n");
  ASSERT_TRUE(shows_at(s, 1, 0, "  one(1)")) << s.screen();
  ASSERT_TRUE(shows_at(s, 2, 0, "        two(2)")) << s.screen();
  s.send_keys({"C-z"});
  ASSERT_TRUE(s.wait_for_gone("one(1)")) << s.screen();
  s.send_keys({"C-r"});
  ASSERT_TRUE(shows_at(s, 2, 0, "        two(2)")) << s.screen();
  s.send_keys({"F10"});
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);

  EXPECT_EQ(dir.read("pasted.SCR"),
            "txtfield(1,2,5,\"Name:\")\r\n"
            "txtfield(2,2,6,\" City:\")\r\n"
            "windowsize(20,77)\r\n");
  EXPECT_EQ(dir.read("notes.SCR"), "  one(1)\r\n        two(2)\r\n");
}

}  // namespace
}  // namespace terminal_test
