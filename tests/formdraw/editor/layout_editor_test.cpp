/*
 * Scripted keys are fed to the layout editor, and its effect is read from the model's records, the
 * cursor, the scroll origin and pictures of the screen. A test seeds the session's model before
 * the run, because the editor works on that same model. In shown, index 0 is the screen before the
 * first key and index n the screen after key n; s.p is the live screen, which the editor has
 * already left when the run returns. Lists of texts and fields are compared in stored order, which
 * editing changes. Comparing the view with the model after edits catches cells that were not
 * repainted.
 */
#include "formdraw/editor/layout_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/screen/window.h"
#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using platform::Screen;
using namespace formdraw::testing;

// The text must not be longer than width: the subtraction is unsigned, so a longer text would wrap
// to a huge count of blanks instead of being cut.
std::string padded(const std::string& text, size_t width = 80) {
  return text + std::string(width - text.size(), ' ');
}

// The number of times a text was written into any window.
int times_written(const EditorSession& s, const std::string& text) {
  // This is the log of what was written, not the present screen, so a text painted again at the
  // same place counts again.
  const std::string& out = s.console.window_output();
  int n = 0;
  // The search goes on one character after each hit, so overlapping hits count as well: "aa" is
  // found twice in "aaa".
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
  return n;
}

TEST(LayoutEditorTest, StartsAtTheOriginBetweenItsTwoLinesAndLeavesNothingBehind) {
  EditorSession s;
  // A stale cursor and scroll position are stored first, so that the zeros expected below can only
  // come from the editor resetting both.
  s.model.mycursord.replace({7, 9});
  s.model.windowstart.replace({5, 3});
  s.run({});
  const Screen& screen = s.last_screen();
  EXPECT_EQ(screen.row_text(0), padded("ROW:0     COL:0     insert"));
  EXPECT_EQ(screen.at(0, 79).attr, 0x70);
  EXPECT_EQ(screen.row_text(24), padded(kEditorKeys));
  EXPECT_EQ(screen.at(24, 0).attr, 0x70);
  // Window 1 at row 1, column 0, 23 x 80 for the start size 20, 77.
  EXPECT_EQ(screen.at(1, 0), (platform::Cell{platform::kFrameTopLeft, 0x17}));
  EXPECT_EQ(screen.at(23, 79), (platform::Cell{platform::kFrameBottomRight, 0x17}));
  EXPECT_NE(screen.row_text(1).find(kEditorTitle), std::string::npos);
  // The first cell of the view lies one row and one column inside the frame, so form cell (0, 0)
  // is at screen row 2, column 1. The cursor checks of the other tests start from the same offset.
  EXPECT_EQ(screen.at(2, 1), (platform::Cell{' ', 0x42}));
  EXPECT_EQ(screen.cursor_row, 2);
  EXPECT_EQ(screen.cursor_col, 1);
  EXPECT_EQ(s.cursor(), (RowCol{0, 0}));
  EXPECT_EQ(s.origin(), (RowCol{0, 0}));

  // From here on the live screen is read. The snapshot above was taken while the editor was open;
  // these lines check that its window and both of its lines are gone after it returned.
  EXPECT_EQ(s.p.current_window(), 11);
  EXPECT_EQ(s.p.windows().count(), 1);
  EXPECT_EQ(s.p.screen().row_text(0), padded(""));
  EXPECT_EQ(s.p.screen().row_text(24), padded(""));
}

TEST(LayoutEditorTest, OpensTheWindowAtWindowposWithWindowsizePlusThree) {
  EditorSession s;
  s.model.windowpos.replace({3, 5});
  s.model.windowsize.replace({9, 29});
  s.run({});
  const Screen& screen = s.last_screen();
  EXPECT_EQ(screen.at(3, 5).ch, platform::kFrameTopLeft);
  // The stored size is three less than the outer size, so the last frame cell is at the start plus
  // size plus 2: 3 + 9 + 2 = 14 and 5 + 29 + 2 = 36.
  EXPECT_EQ(screen.at(14, 36).ch, platform::kFrameBottomRight);
  EXPECT_EQ(screen.cursor_row, 4);
  EXPECT_EQ(screen.cursor_col, 6);
}

// A layout whose window the editor cannot show (only a loaded one can be
// so) opens with the window fitted onto the screen, and the status line says
// how until the next key. Ctrl+Z does not take the fit back, only the work
// after it.
TEST(LayoutEditorTest, AWindowThatCannotBeShownIsFittedOntoTheScreenAndSaysHow) {
  // An empty size or pos means that no such record is stored before the run. An empty fitted_pos
  // means that none may be stored afterwards either: the window then stands at row 1, column 0
  // without a record.
  struct Case {
    const char* name;
    std::optional<WindowSize> size;
    std::optional<RowCol> pos;
    WindowSize fitted_size;
    std::optional<RowCol> fitted_pos;
    const char* note;  // none when it fits
  };
  const char* const no_size = kNoWindowSizeNote;
  const char* const no_size_moved = kNoWindowSizeMovedNote;
  const char* const moved = kWindowMovedNote;
  const char* const resized = kWindowShrunkNote;
  // The outer window is three larger than the stored size and must stay within rows 1 to 23 and
  // columns 0 to 79. Ten rows take 13, so the lowest start is 23 - 13 + 1 = 11 and row 20 becomes
  // 11. Thirty columns take 33, so column 70 becomes 80 - 33 = 47. A size is cut to at most 20,
  // 77, and a negative row count becomes 0.
  const Case cases[] = {
      {"fits", WindowSize{9, 29}, RowCol{3, 5}, {9, 29}, RowCol{3, 5}, nullptr},
      {"no windowsize", {}, {}, {20, 77}, {}, no_size},
      {"no windowsize, placed low", {}, RowCol{5, 0}, {20, 77}, RowCol{1, 0}, no_size_moved},
      {"below the screen", WindowSize{10, 77}, RowCol{20, 0}, {10, 77}, RowCol{11, 0}, moved},
      {"above the screen", WindowSize{10, 77}, RowCol{-3, 0}, {10, 77}, RowCol{1, 0}, moved},
      {"off the right edge", WindowSize{5, 30}, RowCol{3, 70}, {5, 30}, RowCol{3, 47}, moved},
      {"larger than the screen", WindowSize{30, 100}, {}, {20, 77}, {}, resized},
      {"negative size", WindowSize{-5, 10}, RowCol{1, 0}, {0, 10}, RowCol{1, 0}, resized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    // The session starts with a size record but with no place record, so only the size has to be
    // cleared before the case's own values go in.
    s.model.windowsize.remove_all();
    if (c.size) s.model.windowsize.append(*c.size);
    if (c.pos) s.model.windowpos.append(*c.pos);
    // The first Ctrl+Z takes back the typed letter. The second finds no more work to undo, and
    // must not reach back to the fitting done at the start.
    s.run("a{^Z}{^Z}");
    // The whole record lists are compared, so a fitted record added beside the old one, instead of
    // replacing it, fails too.
    EXPECT_EQ(s.model.windowsize.records(), std::vector<WindowSize>{c.fitted_size});
    EXPECT_EQ(s.model.windowpos.records(),
              c.fitted_pos ? std::vector<RowCol>{*c.fitted_pos} : std::vector<RowCol>{});
    // The note stands only until a key arrives: the first screen has it, and the screen after the
    // typed "a" shows the key line again.
    EXPECT_EQ(s.shown.front().row_text(24), padded(c.note ? c.note : kEditorKeys));
    EXPECT_EQ(s.shown.at(1).row_text(24), padded(kEditorKeys));
    // The window stands where the model says, and still after both Ctrl+Z:
    // the typed character is gone, the fit is not.
    const RowCol at = c.fitted_pos.value_or(RowCol{1, 0});
    const Screen& last = s.last_screen();
    EXPECT_EQ(last.at(at.row, at.col).ch, platform::kFrameTopLeft);
    EXPECT_EQ(last.at(at.row + c.fitted_size.rows + 2, at.col + c.fitted_size.cols + 2).ch,
              platform::kFrameBottomRight);
    EXPECT_TRUE(s.texts().empty());
    expect_view_shows_model(last, s.model);
  }
}

// A text piece is given as row, column, length and text. The order within before and after
// matters, since a changed piece is stored again at the end of the list.
struct EditCase {
  const char* name;
  std::vector<TxtField> before;
  bool insert_mode;
  std::string keys;
  std::vector<TxtField> after;
  RowCol cursor;
};

// Gives every case a session of its own, so no text, mode or cursor position carries over, and
// checks the picture as well as the records: a right model with an old cell left on the screen
// still fails.
void run_edit_cases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    for (const TxtField& t : c.before) s.model.txtfield.append(t);
    // The mode is held as the presence of a record: a new session has one and inserts, and with
    // none left the editor overwrites.
    if (!c.insert_mode) s.model.insmode.remove_all();
    s.run(c.keys);
    EXPECT_EQ(s.texts(), c.after);
    EXPECT_EQ(s.cursor(), c.cursor);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

TEST(LayoutEditorTest, TypingMakesAndJoinsTextPieces) {
  const bool ins = true, ovr = false;
  // A piece owns its own cells and the one just after them. With "ab" in columns 4 and 5, a "c"
  // typed at column 6 extends it, while at column 7 it starts a new piece. Growth can also close a
  // gap: "z" inserted at column 5 makes "azb" fill columns 4 to 6, which touches "xy" at column 7,
  // so the two become one piece of length 5.
  run_edit_cases({
      {"a new piece", {}, ins, to(2, 4) + "ab", {{2, 4, 2, "ab"}}, {2, 6}},
      {"typed right before a piece joins it",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 3) + "x",
       {{2, 3, 3, "xab"}},
       {2, 4}},
      {"insert mode inserts", {{2, 4, 2, "ab"}}, ins, to(2, 5) + "z", {{2, 4, 3, "azb"}}, {2, 6}},
      {"overwrite mode replaces",
       {{2, 4, 2, "ab"}},
       ovr,
       to(2, 5) + "z",
       {{2, 4, 2, "az"}},
       {2, 6}},
      {"overwrite on the cell after the piece extends it",
       {{2, 4, 2, "ab"}},
       ovr,
       to(2, 6) + "c",
       {{2, 4, 3, "abc"}},
       {2, 7}},
      {"a piece that grows onto the next one takes it in",
       {{2, 4, 2, "ab"}, {2, 7, 2, "xy"}},
       ins,
       to(2, 5) + "z",
       {{2, 4, 5, "azbxy"}},
       {2, 6}},
      {"one free cell keeps pieces apart",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 7) + "c",
       {{2, 4, 2, "ab"}, {2, 7, 1, "c"}},
       {2, 8}},
      {"the piece before is never joined",
       {{2, 4, 2, "ab"}, {5, 0, 1, "q"}},
       ins,
       to(2, 6) + "c",
       {{5, 0, 1, "q"}, {2, 4, 3, "abc"}},
       {2, 7}},
  });
}

TEST(LayoutEditorTest, PastedTextIsTypedLineUnderLine) {
  const bool ins = true, ovr = false;
  // A line end goes to the next row at the column where the paste began, not at column 0. In
  // overwrite mode "XY\nZ" pasted at (2, 5) turns "abcd" into "aXYd", then goes to (3, 5) and
  // turns "ef" into "eZ", leaving the cursor at (3, 6). An empty line makes no piece but still
  // uses up its row, so "b" lands on row 2.
  run_edit_cases({
      {"each line starts at the paste's column, one row down",
       {},
       ins,
       to(2, 4) + "{Paste:Name:\nCity:}",
       {{2, 4, 5, "Name:"}, {3, 4, 5, "City:"}},
       {3, 9}},
      {"insert mode pushes the text on",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 5) + "{Paste:XY}",
       {{2, 4, 4, "aXYb"}},
       {2, 7}},
      {"overwrite mode replaces, on every row",
       {{2, 4, 4, "abcd"}, {3, 4, 2, "ef"}},
       ovr,
       to(2, 5) + "{Paste:XY\nZ}",
       {{2, 4, 4, "aXYd"}, {3, 4, 2, "eZ"}},
       {3, 6}},
      {"a tab is a blank", {}, ins, to(1, 0) + "{Paste:a\tb}", {{1, 0, 3, "a b"}}, {1, 3}},
      {"an empty line is skipped",
       {},
       ins,
       "{Paste:a\n\nb}",
       {{0, 0, 1, "a"}, {2, 0, 1, "b"}},
       {2, 1}},
      {"a last line end leaves the cursor below the start",
       {},
       ins,
       to(2, 4) + "{Paste:ab\n}",
       {{2, 4, 2, "ab"}},
       {3, 4}},
      {"typed keys after it go on from the cursor",
       {},
       ins,
       "{Paste:ab}c",
       {{0, 0, 3, "abc"}},
       {0, 3}},
  });
}

TEST(LayoutEditorTest, DeleteAndBackspaceShortenPiecesAndBlankTheFreedCell) {
  const bool ins = true;
  // Del takes the character under the cursor and Backspace the one to its left, and the rest of
  // the piece closes up. Without "b", "abc" at column 4 becomes "ac" and column 6 has to be
  // blanked. Backspace on the "b" of "ab" leaves "b" starting at column 4, so the piece keeps its
  // start. On a first character there is nothing of the piece to the left, so only the cursor
  // moves.
  run_edit_cases({
      {"Del on the only character removes the piece",
       {{2, 4, 1, "a"}},
       ins,
       to(2, 4) + "{Del}",
       {},
       {2, 4}},
      {"Del in the middle; the changed piece goes to the end",
       {{2, 4, 3, "abc"}, {5, 0, 1, "q"}},
       ins,
       to(2, 5) + "{Del}",
       {{5, 0, 1, "q"}, {2, 4, 2, "ac"}},
       {2, 5}},
      {"Del just after a piece does nothing",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 6) + "{Del}",
       {{2, 4, 2, "ab"}},
       {2, 6}},
      {"Backspace on the second character",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 5) + "{Bs}",
       {{2, 4, 1, "b"}},
       {2, 4}},
      {"Backspace just after a piece",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 6) + "{Bs}",
       {{2, 4, 1, "a"}},
       {2, 5}},
      {"Backspace removes a one-character piece",
       {{2, 4, 1, "a"}},
       ins,
       to(2, 5) + "{Bs}",
       {},
       {2, 4}},
      {"Backspace on a piece's first character only moves left",
       {{2, 4, 2, "ab"}},
       ins,
       to(2, 4) + "{Bs}",
       {{2, 4, 2, "ab"}},
       {2, 3}},
      {"Backspace at column 0 with nothing there", {}, ins, to(2, 0) + "{Bs}", {}, {2, 0}},
  });
}

TEST(LayoutEditorTest, CursorAndPagingKeysMoveAndScrollTheView) {
  struct Case {
    const char* name;
    std::string keys;
    RowCol cursor;
    RowCol origin;
  };
  // With the start size 20, 77 the view shows rows 0 to 20 and columns 0 to 77 of the form. End
  // followed by Right therefore reaches column 78 and scrolls by one. PgDn moves 20 rows: the
  // first one ends on row 20, still in view, and the second on row 40, which makes row 20 the top
  // row. Scrolling goes only as far as is needed to keep the cursor visible.
  const Case cases[] = {
      {"Left at column 0", "{Left}", {0, 0}, {0, 0}},
      {"Up at row 0", "{Up}", {0, 0}, {0, 0}},
      {"Right from the view's last column scrolls one column", "{End}{Right}", {0, 78}, {0, 1}},
      {"Down from the view's last row scrolls one row", to(20, 0) + "{Down}", {21, 0}, {1, 0}},
      {"Left past the view's first column scrolls back",
       "{End}{Right}{Right}{Home}{Left}",
       {0, 1},
       {0, 1}},
      {"PgUp from row 5 stops at row 0", to(5, 3) + "{PgUp}", {0, 3}, {0, 0}},
      {"PgDn moves by the view's rows", "{PgDn}{PgDn}", {40, 0}, {20, 0}},
      {"PgUp inside the view does not scroll", "{PgDn}{PgDn}{PgUp}", {20, 0}, {20, 0}},
      {"Enter goes to the view's first column of the next row",
       "{End}{Right}{Right}{Enter}",
       {1, 2},
       {0, 2}},
      {"End goes to the view's last column", "{Right}{End}", {0, 77}, {0, 0}},
      {"Ctrl+End and Ctrl+Home go to the view's corners", "{^End}", {20, 77}, {0, 0}},
      {"Ctrl+Home after scrolling", "{PgDn}{PgDn}{End}{Right}{^Home}", {20, 1}, {20, 1}},
      {"Ctrl+PgUp goes back to the form's origin",
       "{PgDn}{PgDn}{End}{Right}{^PgUp}",
       {0, 0},
       {0, 0}},
      {"Ctrl+Right moves five columns", "{^Right}{^Right}", {0, 10}, {0, 0}},
      {"Ctrl+Left stops at column 0", to(0, 3) + "{^Left}", {0, 0}, {0, 0}},
      {"keys the editor does not know", "{Tab}{^PgDn}{F2}{F6}{F9}{BTab}{^A}{A-F1}", {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.run(c.keys);
    EXPECT_EQ(s.cursor(), c.cursor);
    EXPECT_EQ(s.origin(), c.origin);
    // None of these keys may leave a character behind. That includes the ones without a use here,
    // such as F2 while no field is placed.
    EXPECT_TRUE(s.texts().empty());
    const Screen& screen = s.last_screen();
    // A form position becomes a screen position by taking off the scroll origin and adding the
    // view's first cell, row 2 and column 1.
    EXPECT_EQ(screen.cursor_row, 2 + c.cursor.row - c.origin.row);
    EXPECT_EQ(screen.cursor_col, 1 + c.cursor.col - c.origin.col);
  }
}

// A layout that fills more than the view, so that every scroll brings texts
// and fields into view and takes others out of it.
void fill_grid(LayoutModel& m) {
  // Labels are four characters long, as the stored length says, and nine columns apart, so
  // neighbours never join. Their digits repeat only after 30 rows or 90 columns, so a cell left
  // over from before a scroll does not pass for the right one.
  for (int r = 0; r < 60; r += 3) {
    for (int c = 0; c < 200; c += 9) {
      m.txtfield.append({r, c, 4, "T" + std::to_string(r % 10) + std::to_string(c % 10) + "x"});
      m.field.append({"F", FieldType::str, r + 1, c + 2, 3});
    }
  }
}

TEST(LayoutEditorTest, TheViewShowsTheModelAfterEveryScroll) {
  EditorSession s;
  fill_grid(s.model);
  const std::string keys =
      "{End}{Right}{Right}{^Right}{PgDn}{Down}{Down}{PgDn}"
      "{Left}{^Home}{Left}{Left}{Up}{^End}{^Right}{^PgUp}";
  int checks = 0;
  // The callback runs once before the first key and once after every key, so a wrong picture is
  // caught at the key that caused it and not hidden by a later repaint.
  s.run_checking(keys, [&](const Screen& screen) {
    SCOPED_TRACE("after " + std::to_string(checks) + " keys");
    expect_view_shows_model(screen, s.model);
    ++checks;
  });
  // Proves that the comparisons really ran: without it a callback that was never called would pass
  // unnoticed. The extra one is the screen before any key.
  EXPECT_EQ(checks, static_cast<int>(test_support::parse_keys(keys).size()) + 1);
  EXPECT_EQ(s.cursor(), (RowCol{0, 0}));
}

TEST(LayoutEditorTest, RepaintGivesUpWhileKeysWaitAndTheScreenIsRightAtTheEnd) {
  EditorSession fast, slow;
  for (EditorSession* s : {&fast, &slow}) {
    s->model.txtfield.append({1, 1, 5, "HELLO"});
    s->model.txtfield.append({2, 0, 3, "abc"});
  }
  // Typed ahead: everything is waiting before the editor starts.
  fast.console.set_type_ahead(true);
  // Key code 77 is the Right arrow, so both sessions get the same ten moves and three letters and
  // differ only in how the keys arrive.
  for (int i = 0; i < 10; ++i) fast.console.key(77);
  fast.console.type("xyz");
  Screen at_end;
  // Runs when the editor waits for input. The screen is copied only once no keys are left, and F10
  // is sent after the copy, because ending the editor clears its lines and window.
  fast.console.set_idle_handler([&at_end](platform::ScriptedConsole& c) {
    if (c.input_left()) return;
    at_end = c.screen();
    c.key(68);  // F10
  });
  layout_editor(fast.p, fast.model);
  // Typed one key at a time.
  slow.run(repeat("{Right}", 10) + "xyz");

  EXPECT_EQ(fast.texts(), slow.texts());
  EXPECT_EQ(at_end.cells, slow.last_screen().cells);
  EXPECT_EQ(at_end.row_text(0), slow.last_screen().row_text(0));
  expect_view_shows_model(at_end, fast.model);
  // The slow session paints once at the start and once for each of its 13 keys, which gives 14.
  // With keys waiting the editor drops unfinished repaints, so the text may be written twice at
  // most.
  EXPECT_LE(times_written(fast, "HELLO"), 2);
  EXPECT_GE(times_written(slow, "HELLO"), 14);
}

TEST(LayoutEditorTest, InsTogglesTheModeAndTheModeWord) {
  EditorSession s;
  s.run("{Ins}{Ins}{Ins}");
  // The mode word has nine cells from column 20. "insert" is followed by three blanks so that
  // nothing of the longer "overwrite" is left standing.
  EXPECT_EQ(s.shown[1].row_text(0).substr(20, 9), "overwrite");
  EXPECT_EQ(s.shown[2].row_text(0).substr(20, 9), "insert   ");
  EXPECT_EQ(s.shown[3].row_text(0).substr(20, 9), "overwrite");
  EXPECT_TRUE(s.model.insmode.empty());
}

TEST(LayoutEditorTest, InsSwitchesToOverwriteEvenWithSeveralModeRecords) {
  EditorSession s;
  // The session already holds one record, so now there are two. Ins has to remove them all: a
  // single one left would still mean insert mode.
  s.model.insmode.append({});  // a layout file may bring more than one
  s.run("{Ins}");
  EXPECT_TRUE(s.model.insmode.empty());
  EXPECT_EQ(s.last_screen().row_text(0).substr(20, 9), "overwrite");
}

TEST(LayoutEditorTest, PositionLineShowsWhatLiesUnderTheCursor) {
  const std::string long_text(60, 'L');
  const std::string text48(48, 'M');
  struct Case {
    const char* name;
    std::string keys;
    std::string under;  // cells 30 to 79
  };
  // The type word is padded to eight cells, then the name follows. A field of length 4 at column 3
  // ends at column 6, so column 7 shows nothing, while a text also answers for the cell just after
  // it. Of the 50 cells, the quotes take two: 48 letters just fit, and a text of 60 shows its
  // opening quote and 49 letters.
  const Case cases[] = {
      {"a field's first cell", to(2, 3), "string  Surname"},
      {"a field's last cell", to(2, 6), "string  Surname"},
      {"the cell after a field", to(2, 7), ""},
      {"an integer field", to(3, 0), "integer Telex"},
      {"a field over a text shows the field", to(4, 1), "real    FAX"},
      {"a text", to(5, 10), "\"ab\""},
      {"the cell just after a text", to(5, 12), "\"ab\""},
      {"two cells after a text", to(5, 13), ""},
      {"a text too long for the line has no closing quote", to(6, 0),
       "\"" + long_text.substr(0, 49)},
      {"a text of 48 ends with the quote in the last cell", to(7, 0), "\"" + text48 + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.model.field.append({"Surname", FieldType::str, 2, 3, 4});
    s.model.field.append({"Telex", FieldType::int_, 3, 0, 2});
    s.model.field.append({"FAX", FieldType::real, 4, 0, 3});
    // This text lies on the same row and columns as the FAX field above, so the case at (4, 1) has
    // both under the cursor and the field must win.
    s.model.txtfield.append({4, 0, 3, "xyz"});
    s.model.txtfield.append({5, 10, 2, "ab"});
    s.model.txtfield.append({6, 0, 60, long_text});
    s.model.txtfield.append({7, 0, 48, text48});
    s.run(c.keys);
    // Padding to the full 50 cells also checks that nothing shown for an earlier cursor position
    // is left behind a shorter or empty entry.
    EXPECT_EQ(s.last_screen().row_text(0).substr(30), padded(c.under, 50));
  }
}

TEST(LayoutEditorTest, PositionLineShowsTheCursorsRowAndColumn) {
  EditorSession s;
  s.run(to(12, 34));
  EXPECT_EQ(s.last_screen().row_text(0), padded("ROW:12    COL:34    insert"));
}

TEST(LayoutEditorTest, F8InsertsAndF7DeletesTheCursorsLine) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<TxtField> texts;
    std::vector<Field> fields;
  };
  // At row 3, F8 takes "r3" to row 4, "r4" to row 5, F to row 4 and G to row 6; the records above
  // keep their rows. F7 there deletes "r3" and F and brings the rest below up by one. Moved
  // records stand before the unmoved ones, the lowest row first, and the lists are compared in
  // that order.
  const Case cases[] = {
      {"F8 moves row 3 and below down, moved records first",
       to(3, 5) + "{F8}",
       {{5, 2, 2, "r4"}, {4, 1, 2, "r3"}, {2, 0, 2, "r2"}},
       {{"G", FieldType::str, 6, 10, 2}, {"F", FieldType::str, 4, 10, 3}}},
      {"F7 removes row 3 and moves the rows below up",
       to(3, 5) + "{F7}",
       {{3, 2, 2, "r4"}, {2, 0, 2, "r2"}},
       {{"G", FieldType::str, 4, 10, 2}}},
      {"F7 on an empty row closes the gap",
       to(1, 0) + "{F7}",
       {{3, 2, 2, "r4"}, {2, 1, 2, "r3"}, {1, 0, 2, "r2"}},
       {{"G", FieldType::str, 4, 10, 2}, {"F", FieldType::str, 2, 10, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.model.txtfield.append({2, 0, 2, "r2"});
    s.model.txtfield.append({3, 1, 2, "r3"});
    s.model.txtfield.append({4, 2, 2, "r4"});
    s.model.field.append({"F", FieldType::str, 3, 10, 3});
    s.model.field.append({"G", FieldType::str, 5, 10, 2});
    s.run(c.keys);
    EXPECT_EQ(s.texts(), c.texts);
    EXPECT_EQ(s.fields(), c.fields);
    // The line keys leave the cursor's column alone. The longer key lists are the ones that went
    // to column 5, the short one stayed at column 0.
    EXPECT_EQ(s.cursor().col, test_support::parse_keys(c.keys).size() > 4 ? 5 : 0);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

TEST(LayoutEditorTest, TheCursorStopsAtTheLastRowAndColumnALayoutFileCanHold) {
  EditorSession s;
  // Both repeats overshoot on purpose: 6600 moves of 5 columns make 33000 and 1700 pages of 20
  // rows make 34000, each beyond 32766. The Right and Down after them must then change nothing.
  s.run(repeat("{^Right}", 6600) + repeat("{PgDn}", 1700) + "{Right}{Down}x{F8}");
  EXPECT_EQ(s.cursor(), (RowCol{kLastFormPosition, kLastFormPosition}));
  // F8 would push the text past the last row: refused.
  EXPECT_EQ(s.texts(), (std::vector<TxtField>{{kLastFormPosition, kLastFormPosition, 1, "x"}}));
  EXPECT_EQ(s.last_screen().row_text(0).substr(0, 26), "ROW:32766 COL:32766 insert");
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(LayoutEditorTest, TypingAtTheLastColumnRefusesWhatWouldPassTheEdge) {
  struct Case {
    const char* name;
    std::string keys;  // typed at the last column
    std::string text;
    size_t beeps;
  };
  // In insert mode "a" fills the last column; "b" and "c" would each push it over the edge, so
  // both are refused with a beep. In overwrite mode the cursor cannot advance, so each letter
  // replaces the one before and "c" is left.
  const Case cases[] = {
      {"insert: the first fits, the rest would push it off", "abc", "a", 2},
      {"overwrite: each replaces the last character", "{Ins}abc", "c", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.run(repeat("{^Right}", 6600) + "{Right}" + c.keys);
    EXPECT_EQ(s.cursor().col, kLastFormPosition);
    EXPECT_EQ(s.texts(), (std::vector<TxtField>{{0, kLastFormPosition, 1, c.text}}));
    EXPECT_EQ(s.beeps(), c.beeps);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

TEST(LayoutEditorTest, ShiftF10StoresTheNewSizeAndPlace) {
  struct Case {
    const char* name;
    std::string keys;
    WindowSize size;
    RowCol pos;
  };
  // The window starts 23 rows by 80 columns at (1, 0). Thirteen times Up leaves 10 rows and forty
  // times Left leaves 40 columns, stored less three as 7, 37. Five "6" and three "2" then move the
  // place to (4, 5). Here Esc drops the change.
  const Case cases[] = {
      {"10 rows by 40 columns",
       repeat("{Up}", 13) + repeat("{Left}", 40) + "{Enter}",
       {7, 37},
       {1, 0}},
      {"moved with Shift and the arrows",
       repeat("{Up}", 13) + repeat("{Left}", 40) + repeat("6", 5) + repeat("2", 3) + "{Enter}",
       {7, 37},
       {4, 5}},
      {"Esc puts the old geometry back", repeat("{Up}", 5) + "{Esc}", {20, 77}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    fill_grid(s.model);
    s.run("{S-F10}" + c.keys);
    EXPECT_EQ(*s.model.windowsize.first(), c.size);
    // A place record must exist even after Esc, where it holds the row 1 and column 0 at which the
    // window started.
    EXPECT_EQ(*s.model.windowpos.first(), c.pos);
    const Screen& screen = s.last_screen();
    EXPECT_EQ(screen.at(c.pos.row, c.pos.col).ch, platform::kFrameTopLeft);
    EXPECT_EQ(screen.at(c.pos.row + c.size.rows + 2, c.pos.col + c.size.cols + 2).ch,
              platform::kFrameBottomRight);
    EXPECT_EQ(screen.row_text(24), padded(kEditorKeys));
    expect_view_shows_model(screen, s.model);
  }
}

TEST(LayoutEditorTest, ShiftF10KeepsTheCursorInTheSmallerView) {
  EditorSession s;
  fill_grid(s.model);
  s.run(to(15, 60) + "{S-F10}" + repeat("{Up}", 13) + repeat("{Left}", 40) + "{Enter}");
  EXPECT_EQ(s.cursor(), (RowCol{15, 60}));
  // A view of size 7, 37 shows seven rows and 37 columns beyond its origin, so the least scroll
  // that keeps (15, 60) visible is 15 - 7 = 8 and 60 - 37 = 23. The cursor ends in the view's last
  // cell.
  EXPECT_EQ(s.origin(), (RowCol{8, 23}));
  const Screen& screen = s.last_screen();
  EXPECT_EQ(screen.cursor_row, 2 + 7);
  EXPECT_EQ(screen.cursor_col, 1 + 37);
  expect_view_shows_model(screen, s.model);
}

TEST(LayoutEditorTest, HooksRunAtF1AndAtTheEnd) {
  EditorSession s;
  int help_calls = 0;
  // The values are noted inside the hook, because the state it sees no longer exists when the run
  // returns.
  struct AtEnd {
    int calls = 0;
    int current = 0;
    bool editing_window_open = false;
    std::string last_row;
  } at_end;
  EditorHooks hooks;
  hooks.show_help = [&] {
    ++help_calls;
    // Help covers the screen for a while; here it also spoils the line.
    s.p.switch_window(85);
    // Overwrites the whole position line, so the check after the run passes only if the editor
    // writes it again once help returns.
    s.p.write_field(0, 0, 80, "spoilt");
    s.p.switch_window(1);
  };
  hooks.setup_dialogs = [&] {
    ++at_end.calls;
    at_end.current = s.p.current_window();
    at_end.editing_window_open = s.p.windows().has(1);
    at_end.last_row = s.p.screen().row_text(24);
  };
  s.run(to(1, 2) + "{F1}", hooks);
  EXPECT_EQ(help_calls, 1);
  EXPECT_EQ(s.last_screen().row_text(0), padded("ROW:1     COL:2     insert"));
  EXPECT_EQ(at_end.calls, 1);
  // The three checks fix the order at the end: the key line is already cleared when the hook runs,
  // but window 1 is still open and current. It is closed only after the hook.
  EXPECT_EQ(at_end.current, 1);
  EXPECT_TRUE(at_end.editing_window_open);
  EXPECT_EQ(at_end.last_row.find("F1:Hlp"), std::string::npos);
  EXPECT_EQ(s.p.windows().count(), 1);
}

TEST(LayoutEditorTest, EscEndsTheEditorLikeF10AndKeepsEveryChange) {
  EditorSession s;
  // The keys are queued by hand and the editor is called directly, with no F10 in the queue, so
  // only the Esc byte can end it.
  s.console.type("ab");
  s.console.type_byte(27);
  layout_editor(s.p, s.model);
  EXPECT_EQ(s.texts(), (std::vector<TxtField>{{0, 0, 2, "ab"}}));
  EXPECT_FALSE(s.console.input_left());
}

}  // namespace
}  // namespace formdraw
