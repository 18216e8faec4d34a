// The layout editor of the built formdraw in a real terminal (tmux): one
// session that types, places a field, draws a box, inserts and deletes a
// line and resizes the window, each checked on the screen.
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

bool wait_for_cells(const TmuxSession& s, int row, int col, const std::string& text) {
  return s.wait_until([&](const std::vector<std::string>&) {
    // Count the cells the wanted text takes: one per UTF-8 character.
    int cells = 0;
    for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
    return cells_at(s, row, col, cells) == text;
  });
}

TEST(FormdrawEditorTerminalTest, TypesPlacesAFieldDrawsABoxEditsLinesAndResizes) {
  TempDir dir("formdraw-editor");
  TmuxSession s({built_program("formdraw")}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  // "Define screen layout" is the first entry.
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  EXPECT_TRUE(s.wait_for_text("F1:Hlp F3:Del fld")) << s.screen();
  EXPECT_EQ(s.line(0).substr(0, 26), "ROW:0     COL:0     insert");

  // Typing: the text on the form, the cursor's column and the text under it
  // on the position line.
  s.send_text("Name:");
  ASSERT_TRUE(wait_for_cells(s, kFormTop, kFormLeft, "Name:")) << s.screen();
  ASSERT_TRUE(s.wait_for_text("COL:5     insert   *\"Name:\"")) << s.screen();
  {
    auto cells = s.styled();
    EXPECT_EQ(cells[kFormTop][kFormLeft].fg, 2);  // green on red, the form's colours
    EXPECT_EQ(cells[kFormTop][kFormLeft].bg, 1);
  }

  // A data field from column 6: MCI_id (the list's first choice), string,
  // stretched to three cells.
  s.send_keys({"Right", "F4"});
  ASSERT_TRUE(s.wait_for_text("Select Field")) << s.screen();
  EXPECT_TRUE(s.wait_for_text("MCI_id     (COMPULSARY)")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Select type")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("Select type")) << s.screen();
  s.send_keys({"Right", "Right", "Enter"});
  ASSERT_TRUE(s.wait_for_text("COL:8     insert   *string  MCI_id")) << s.screen();
  {
    auto cells = s.styled();
    for (int c = 6; c <= 8; ++c) {
      EXPECT_EQ(cells[kFormTop][kFormLeft + c].bg, 7) << c;  // black on light grey
      EXPECT_EQ(cells[kFormTop][kFormLeft + c].fg, 0) << c;
    }
    EXPECT_EQ(cells[kFormTop][kFormLeft + 9].bg, 1);
  }

  // A box walked round from form cell (2, 2).
  s.send_keys({"Down", "Down", "Home", "Right", "Right", "F5"});
  ASSERT_TRUE(s.wait_for_text("Draw boxes")) << s.screen();
  s.send_keys({"Right", "Right", "Right", "Down", "Down", "Left", "Left", "Left", "Up", "Up",
               "Right", "F10"});
  ASSERT_TRUE(s.wait_for_text("F1:Hlp F3:Del fld")) << s.screen();
  ASSERT_TRUE(wait_for_cells(s, kFormTop + 2, kFormLeft + 2, "┌──┐")) << s.screen();
  EXPECT_EQ(cells_at(s, kFormTop + 3, kFormLeft + 2, 4), "│  │");
  EXPECT_EQ(cells_at(s, kFormTop + 4, kFormLeft + 2, 4), "└──┘");
  EXPECT_EQ(s.line(0).substr(20, 9), "overwrite");

  // Ctrl+Z takes the whole walk back, with the insert mode it ended, and
  // puts the cursor where the walk began;
  // Ctrl+R draws it again.
  s.send_keys({"C-z"});
  ASSERT_TRUE(wait_for_cells(s, kFormTop + 2, kFormLeft + 2, "    ")) << s.screen();
  EXPECT_EQ(cells_at(s, kFormTop + 3, kFormLeft + 2, 4), "    ");
  EXPECT_EQ(cells_at(s, kFormTop + 4, kFormLeft + 2, 4), "    ");
  EXPECT_TRUE(s.wait_for_text("ROW:2     COL:2     insert")) << s.screen();  // where F5 was
  EXPECT_EQ(cells_at(s, kFormTop, kFormLeft, 5), "Name:");
  s.send_keys({"C-r"});
  ASSERT_TRUE(wait_for_cells(s, kFormTop + 4, kFormLeft + 2, "└──┘")) << s.screen();
  EXPECT_EQ(cells_at(s, kFormTop + 2, kFormLeft + 2, 4), "┌──┐");
  EXPECT_TRUE(s.wait_for_text("overwrite")) << s.screen();

  // F8 on the first row moves everything down one row; F7 there takes the
  // empty row away again.
  s.send_keys({"C-PPage", "F8"});
  ASSERT_TRUE(wait_for_cells(s, kFormTop + 1, kFormLeft, "Name:")) << s.screen();
  EXPECT_TRUE(wait_for_cells(s, kFormTop + 3, kFormLeft + 2, "┌──┐")) << s.screen();
  EXPECT_EQ(cells_at(s, kFormTop, kFormLeft, 5), "     ");
  EXPECT_EQ(s.styled()[kFormTop + 1][kFormLeft + 6].bg, 7);
  s.send_keys({"F7"});
  ASSERT_TRUE(wait_for_cells(s, kFormTop, kFormLeft, "Name:")) << s.screen();
  EXPECT_TRUE(wait_for_cells(s, kFormTop + 2, kFormLeft + 2, "┌──┐")) << s.screen();
  EXPECT_EQ(s.styled()[kFormTop][kFormLeft + 6].bg, 7);

  // Shift+F10: ten rows by forty columns.
  s.send_keys({"S-F10"});
  ASSERT_TRUE(s.wait_for_text("Arrows:Size")) << s.screen();
  std::vector<std::string> keys(13, "Up");
  keys.insert(keys.end(), 40, "Left");
  keys.push_back("Enter");
  s.send_keys(keys);
  ASSERT_TRUE(s.wait_for_text("F1:Hlp F3:Del fld")) << s.screen();
  ASSERT_TRUE(wait_for_cells(s, 10, 39, "┘")) << s.screen();
  EXPECT_EQ(cells_at(s, 1, 0, 1), "┌");
  EXPECT_EQ(cells_at(s, 10, 0, 1), "└");
  EXPECT_EQ(cells_at(s, 11, 0, 1), " ");
  EXPECT_EQ(cells_at(s, kFormTop, kFormLeft, 5), "Name:");
  EXPECT_EQ(cells_at(s, kFormTop + 4, kFormLeft + 2, 4), "└──┘");

  // F10 ends the editor; Esc gives up whatever setup question follows, and
  // on the main menu ends the program.
  s.send_keys({"F10"});
  for (int i = 0; i < 5 && !s.wait_for_text("Screen definition", 1s); ++i) {
    s.send_keys({"Escape"});
  }
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
  // Nothing was saved: Esc asks first, and Y ends the program.
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("The layout has changed. Leave without saving? (Y/N)")) << s.screen();
  s.send_text("y");
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace terminal_test
