// Save of the built formdraw in a real terminal (tmux): one session that
// places a "Telephone" field, answers the three setup questions (dialing on,
// a paste box sized with the arrows and moved with Shift+arrows, import and
// export values), saves under a new name and leaves; then the bytes of the
// layout file and of dd.dat.
#include <gtest/gtest.h>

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

TEST(FormdrawSaveTerminalTest, SetsUpTheDatabankAndSavesTheLayoutAndDdDat) {
  TempDir dir("formdraw-save");
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  // A label on form row 1 and the Telephone field after it, 12 cells long:
  // the field list offers MCI_id first, Telephone is the next entry.
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  s.send_keys({"Down"});
  s.send_text("Tel:");
  s.send_keys({"Right", "F4"});
  ASSERT_TRUE(s.wait_for_text("Select Field")) << s.screen();
  s.send_keys({"Down", "Enter"});
  ASSERT_TRUE(s.wait_for_text("Select type")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("Select type")) << s.screen();
  s.send_keys(std::vector<std::string>(11, "Right"));
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("COL:16    insert   *string  Telephone")) << s.screen();

  // F10: the telephone question, since the form has the field.
  s.send_keys({"F10"});
  ASSERT_TRUE(s.wait_for_text("Telephone Setup")) << s.screen();
  s.send_keys({"Up", "Enter"});

  // The paste box from row 5, column 10, 1 by 20: two rows and five columns
  // more, then moved two columns right and one row down, one column less.
  ASSERT_TRUE(s.wait_for_text("Paste buffer Setup")) << s.screen();
  s.send_keys({"Up", "Enter"});
  ASSERT_TRUE(s.wait_for_text(" PASTE: ")) << s.screen();
  s.send_keys({"Down", "Down", "Right", "Right", "Right", "Right", "Right"});
  s.send_keys({"S-Right", "S-Right", "S-Down", "Left"});
  ASSERT_TRUE(s.wait_until([&](const std::vector<std::string>&) {
    auto cells = s.styled();
    return cells[6][12].bg == 6 && cells[8][35].bg == 6 && cells[8][36].bg != 6 &&
           cells[5][12].bg != 6 && cells[6][11].bg != 6 && cells[9][12].bg != 6;
  })) << s.screen();
  EXPECT_EQ(s.styled()[6][12].fg, 0);  // black on cyan
  s.send_keys({"Enter"});

  // Import/export: length 60, offset 100, separator ";".
  ASSERT_TRUE(s.wait_for_text("Define Import/Export Parameters?")) << s.screen();
  s.send_keys({"Up", "Enter"});
  ASSERT_TRUE(s.wait_for_text("Enter Notes Length: 40")) << s.screen();
  s.send_text("60");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Enter Notes Offset: 80")) << s.screen();
  s.send_text("100");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Enter Separator: |")) << s.screen();
  EXPECT_TRUE(s.wait_for_text("Enter Notes Length: 60")) << s.screen();
  s.send_bytes(";");  // as text, tmux would take it for its command separator
  s.send_keys({"Enter"});

  // Save under a new name.
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text("phone");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);

  EXPECT_EQ(dir.read("phone.SCR"),
            "field(\"Telephone\",str,1,5,12)\r\n"
            "txtfield(1,0,4,\"Tel:\")\r\n"
            "value(\"Telephone\",\"\")\r\n"
            "windowsize(20,77)\r\n"
            "pastebox(6,12,3,24)\r\n"
            "separator(\";\")\r\n"
            "notes_format(100,60)\r\n");
  EXPECT_EQ(dir.read("dd.dat"),
            "txtfield(1,0,4,\"Tel:\")\r\n"
            "value(\"Telephone\",\"\")\r\n"
            "windowsize(20,77)\r\n"
            "pastebox(6,12,3,24)\r\n"
            "separator(\";\")\r\n"
            "notes_format(100,60)\r\n"
            "tempfield(\"Telephone\",str,1,5,12)\r\n"
            "windowstart(0,0)\r\n"
            "mycursord(1,16)\r\n"
            "types(1,int,\"integer\")\r\n"
            "types(2,real,\"real\")\r\n"
            "types(3,str,\"string\")\r\n"
            "filename(\"" +
                dir.path() +
                "/phone.SCR\")\r\n"
                "insmode\r\n");
}

}  // namespace
}  // namespace terminal_test
