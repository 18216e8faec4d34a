/*
 * Runs the text editor on scripted keys and checks the text it gives back, its result code and
 * what it draws. Most editing rules are tables of cases, each run on a fresh console with F10
 * added to accept the text. Tests of the screen use the fixture instead, which has a window under
 * the editor and splits the keys into steps whose screens can be read afterwards. In both ways the
 * whole script is queued before edit_text is called, and it must end with keys that leave the
 * editor.
 */
#include "platform/interactive/edit_text.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::ScriptSteps;
using test_support::type_keys;

// What one edit_text call gave. Accepting yields true, result 0 and the changed text; leaving with
// Esc yields false, result 1 and the text as it was passed in.
struct Outcome {
  bool accepted;
  int result;
  std::string edited;
};

// edit_text on a console of its own given `keys`, with a plain header, no
// message and no help file.
Outcome edit_alone(std::string_view text, size_t offset, const std::string& keys) {
  ScriptedConsole console;
  Platform p(console);
  type_keys(console, keys);
  // Start values that neither way out produces, so an output the call did not write shows up in
  // the checks.
  Outcome out{false, -1, "untouched"};
  out.accepted = edit_text(p, text, &out.edited, "h", "f", "", offset, "", &out.result);
  return out;
}

class EditTextTest : public ::testing::Test {
 protected:
  // The editor opens over a window with text in it, so a test can check that the covered cells
  // come back.
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    p.write_text("main window");
  }

  Outcome edit(std::string_view text, size_t offset, std::string_view keys,
               std::string_view help_name = "") {
    type_keys(console, keys);
    return run(text, offset, help_name);
  }

  // Queues no keys itself: the caller must have filled the console through ScriptSteps or
  // type_keys first.
  Outcome run(std::string_view text, size_t offset, std::string_view help_name = "") {
    Outcome out{false, -1, "untouched"};
    out.accepted = edit_text(p, text, &out.edited, "screen definition", "C:\\FORMS\\A.SCR",
                             "Syntax error in line", offset, help_name, &out.result);
    return out;
  }

  ScriptedConsole console;
  Platform p{console};
};

struct KeyCase {
  const char* name;
  const char* text;
  // Counts bytes in the whole text, a line end being one: in "ab\ncd" 2 is the end of the first
  // line and 3 the start of the second.
  size_t offset;
  const char* keys;  // ends with F10, so the edited text comes back
  const char* expected;
};

// Runs each case on a console of its own, F10 after its keys: the edit is
// accepted and gives the expected text.
void expect_edits(std::span<const KeyCase> cases) {
  for (const KeyCase& c : cases) {
    // The F10 is added here, so the tables list just the keys under test.
    Outcome out = edit_alone(c.text, c.offset, std::string(c.keys) + "{F10}");
    EXPECT_TRUE(out.accepted) << c.name;
    EXPECT_EQ(out.result, 0) << c.name;
    EXPECT_EQ(out.edited, c.expected) << c.name;
  }
}

TEST_F(EditTextTest, KeysChangeTheTextAsTheyShould) {
  // The letter typed last marks where the cursor ended up. A Tab at column 2 adds 6 blanks to
  // reach 8, and at column 8 it adds 8. In overwrite mode a Tab at column 6 blanks out g and h,
  // and x then replaces i. Down twice from column 5 passes a line of one character and still lands
  // on column 5, as the column aimed at outlives the short line.
  const KeyCase cases[] = {
      {"typing inserts at the start offset", "abc", 1, "XY", "aXYbc"},
      {"overwrite replaces, and appends at the line end", "abcd\nz", 2, "{Ins}XYZ", "abXYZ\nz"},
      {"Ins twice is insert again", "abc", 1, "{Ins}{Ins}X", "aXbc"},
      {"offset past the end starts at the end", "ab\ncd", 99, "X", "ab\ncdX"},
      {"offset on a line end", "ab\ncd", 2, "X", "abX\ncd"},
      {"offset just after a line end", "ab\ncd", 3, "X", "ab\nXcd"},
      {"Enter splits the line", "abcd", 2, "{Enter}", "ab\ncd"},
      {"Backspace deletes to the left", "abcd", 2, "{Bs}", "acd"},
      {"Backspace at a line start joins the lines", "ab\ncd", 3, "{Bs}", "abcd"},
      {"Backspace at the start does nothing", "ab", 0, "{Bs}X", "Xab"},
      {"Del deletes under the cursor", "abcd", 1, "{Del}", "acd"},
      {"Del at a line end joins the next line", "ab\ncd", 2, "{Del}", "abcd"},
      {"Del at the end does nothing", "ab", 2, "{Del}X", "abX"},
      {"Tab fills with blanks to the next multiple of 8", "ab", 2, "{Tab}x", "ab      x"},
      {"Tab on a multiple of 8 gives 8 blanks", "12345678", 8, "{Tab}x", "12345678        x"},
      {"Tab in overwrite mode covers the text", "abcdefghij", 6, "{Ins}{Tab}x", "abcdef  xj"},
      {"Ctrl+Y deletes the line", "one\ntwo\nthree", 5, "{^Y}X", "one\nXthree"},
      {"Ctrl+Y on the last line takes its line end", "one\ntwo", 5, "{^Y}X", "Xone"},
      {"Ctrl+Y on the only line empties it", "abc", 1, "{^Y}X", "X"},
      {"Left and Right cross line ends", "ab\ncd", 3, "{Left}X{Right}{Right}Y", "abX\ncYd"},
      {"Up and Down keep the column aimed at", "abcdef\nx\nabcdef", 5, "{Down}{Down}X",
       "abcdef\nx\nabcdeXf"},
      {"Up at the first line and Down at the last stay", "ab\ncd", 1, "{Up}X{Down}{Down}Y",
       "aXb\ncdY"},
      {"Home, End, Ctrl+Home, Ctrl+End", "ab\ncd\nef", 4, "{Home}1{End}2{^Home}3{^End}4",
       "3ab\n1cd2\nef4"},
      {"Ctrl+Right goes to the next word", "field(\"Surname\",str)", 0, "{^Right}X",
       "field(\"XSurname\",str)"},
      {"Ctrl+Right crosses lines", "ab  \n  cd", 0, "{^Right}X", "ab  \n  Xcd"},
      {"Ctrl+Left goes to the word's start", "ab cd", 4, "{^Left}X", "ab Xcd"},
      {"Ctrl+Left from a word start goes to the previous word", "ab\ncd", 3, "{^Left}X", "Xab\ncd"},
      {"control keys type nothing", "ab", 0, "\x01\x02{F2}X", "Xab"},
  };
  expect_edits(cases);
}

TEST_F(EditTextTest, UndoAndRedoAcrossSeveralEdits) {
  // Each typed character, Backspace and Enter is a step of its own. "12{Bs}{Enter}x" makes five;
  // three undos take back x, the line end and the Backspace, leaving abc12, and two redos then
  // give abc1 and a line end. The last two cases move the cursor away first, so the letter typed
  // afterwards shows that undo and redo put it back at the edit.
  const KeyCase cases[] = {
      {"undo takes back edits newest first", "abc", 3, "12{Bs}{Enter}x{^Z}{^Z}{^Z}", "abc12"},
      {"undo past the first edit stops there", "abc", 3, "12{^Z}{^Z}{^Z}{^Z}", "abc"},
      {"redo makes them again", "abc", 3, "12{Bs}{Enter}x{^Z}{^Z}{^Z}{^R}{^R}", "abc1\n"},
      {"redo past the last does nothing", "abc", 3, "1{^Z}{^R}{^R}{^R}", "abc1"},
      {"a new edit ends the redo", "abc", 3, "12{^Z}y{^R}", "abc1y"},
      {"undo of Ctrl+Y brings the line back", "one\ntwo\nthree", 4, "{^Y}{^Y}{^Z}{^Z}",
       "one\ntwo\nthree"},
      {"undo of a join splits again", "ab\ncd", 3, "{Bs}{^Z}X", "ab\nXcd"},
      {"undo of overwrite gives the old characters", "abcd", 1, "{Ins}XY{^Z}{^Z}", "abcd"},
      {"undo puts the cursor where the edit was", "abcdef", 0, "{End}x{^Home}{^Z}y", "abcdefy"},
      {"redo puts the cursor after the edit", "abc", 0, "XY{^Z}{^End}{^R}Z", "XYZabc"},
  };
  expect_edits(cases);
}

TEST_F(EditTextTest, PastedTextIsInsertedAsTextInOneUndoStep) {
  // Tab stops count from the start of the line and not from where the paste begins: at column 2
  // the first tab becomes 6 blanks, and the one after the pasted line end becomes 8. Undoing a
  // paste of three lines takes one step and leaves the x typed before it.
  const KeyCase cases[] = {
      {"inserted at the cursor, lines and all", "abc", 1, "{Paste:XY\nZ}", "aXY\nZbc"},
      {"inserted in overwrite mode too", "abcd", 1, "{Ins}{Paste:XY}", "aXYbcd"},
      {"not indented or typed: the cursor ends behind it", "abc", 0, "{Paste:  1\n2}X",
       "  1\n2Xabc"},
      {"a tab is the blanks to the next tab stop", "ab", 2, "{Paste:\tc\n\td}",
       "ab      c\n        d"},
      {"one undo step", "abc", 3, "x{Paste:one\ntwo\nthree}{^Z}", "abcx"},
      {"redo brings it back whole", "abc", 0, "{Paste:1\n2}{^Z}{^R}", "1\n2abc"},
      {"an empty paste changes nothing", "abc", 0, "{Paste:}{^Z}", "abc"},
  };
  expect_edits(cases);
}

TEST_F(EditTextTest, PageKeysMoveByAScreenfulOfLines) {
  // 22 text rows when the key-help line is on: rows 1 to 22 of the screen.
  std::string text;
  // Each of the 100 lines ends in a line end, so an empty line with index 100 follows them. PgUp
  // from there lands on 100 - 22 = 78, and five PgDn, 110 lines, stop at that last line.
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* keys;
    const char* expected_line_start;  // the line the X went into
  };
  const Case cases[] = {
      {"{PgDn}X", "Xline 22"},
      {"{PgDn}{PgDn}{PgUp}X", "Xline 22"},
      {"{PgUp}X", "Xline 0"},
      {"{^End}{PgUp}X", "Xline 78"},
      {"{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}X", "X"},  // the last, empty line
  };
  for (const auto& c : cases) {
    const std::string edited = edit_alone(text, 0, std::string(c.keys) + "{F10}").edited;
    size_t x = edited.find('X');
    ASSERT_NE(x, std::string::npos) << c.keys;
    // Paging from column 0 must stay in column 0, so the X has to be the first character of its
    // line.
    EXPECT_TRUE(x == 0 || edited[x - 1] == '\n') << c.keys;
    EXPECT_EQ(edited.substr(x, std::string_view(c.expected_line_start).size()),
              c.expected_line_start)
        << c.keys;
  }
}

TEST_F(EditTextTest, FindAndFindNextIgnoreLetterCase) {
  // Ctrl+F also matches at the cursor itself, while find next looks beyond it: in "ab ab ab" the
  // first search stays at 0 and two more reach 3 and 6. That is why the case with the offered text
  // presses Right before it searches again. The escape in "\x84gypten" ends where it should
  // because g is not a hex digit; a letter from a to f there would be read as part of it.
  const KeyCase cases[] = {
      {"Ctrl+F finds from the cursor", "alpha beta\ngamma Beta", 0, "{^F}beta{Enter}X",
       "alpha Xbeta\ngamma Beta"},
      {"F3 finds the next one, on a later line", "alpha beta\ngamma Beta", 0,
       "{^F}BETA{Enter}{F3}X", "alpha beta\ngamma XBeta"},
      {"Ctrl+L is find next too", "ab ab ab", 0, "{^F}ab{Enter}{^L}{^L}X", "ab ab Xab"},
      {"the prompt offers the last text", "ab ab ab", 0, "{^F}ab{Enter}{Right}{^F}{Enter}X",
       "ab Xab ab"},
      {"typing replaces the offered text", "ab cd ab", 0, "{^F}ab{Enter}{^F}cd{Enter}X",
       "ab Xcd ab"},
      {"F3 with nothing to find yet asks", "xx yy", 0, "{F3}yy{Enter}X", "xx Xyy"},
      {"not found leaves the cursor, the next key is handled", "alpha", 2, "{^F}zzz{Enter}X",
       "alXpha"},
      {"Esc in the prompt finds nothing", "alpha", 0, "{^F}ph{Esc}X", "Xalpha"},
      {"accented letters match their other case", "x \x84gypten", 0, "{^F}\x8E{Enter}X",
       "x X\x84gypten"},
  };
  expect_edits(cases);
}

TEST_F(EditTextTest, GoToLine) {
  const KeyCase cases[] = {
      {"a line by its number", "a\nb\nc", 0, "{^G}2{Enter}X", "a\nXb\nc"},
      {"a number past the end goes to the last line", "a\nb\nc", 0, "{^G}99{Enter}X", "a\nb\nXc"},
      {"not a number: nothing moves", "a\nb\nc", 2, "{^G}x1{Enter}X", "a\nXb\nc"},
      {"line 0 is no line", "a\nb\nc", 2, "{^G}0{Enter}X", "a\nXb\nc"},
      {"Esc gives up", "a\nb\nc", 2, "{^G}3{Esc}X", "a\nXb\nc"},
  };
  expect_edits(cases);
}

TEST_F(EditTextTest, NotFoundAndBadLineNumberAreShownUntilTheNextKey) {
  // Both messages use the bottom row. The second begins with Ctrl+G, the key that ends the first
  // message and still opens its prompt.
  ScriptSteps steps(console, {"{^F}zzz{Enter}", "{^G}abc{Enter}", "{F10}"});
  run("alpha", 0);
  EXPECT_EQ(steps.row(0, 24).substr(0, 14), "Not found: zzz");
  EXPECT_EQ(steps.row(1, 24).substr(0, 23), "Not a line number: abc ");
}

TEST_F(EditTextTest, EscWithoutChangesLeavesAtOnceWithResultOne) {
  // None of the scripts answers the question about leaving, so Esc has to leave directly. In the
  // second one four undos take back the four edits, after which the text counts as unchanged.
  for (const char* keys :
       {"{Esc}", "ab{Bs}{Bs}{^Z}{^Z}{^Z}{^Z}{Esc}", "{Right}{^F}a{Enter}{Esc}"}) {
    Outcome out = edit_alone("abc", 0, keys);
    EXPECT_FALSE(out.accepted) << keys;
    EXPECT_EQ(out.result, 1) << keys;
    EXPECT_EQ(out.edited, "abc") << keys;
  }
}

TEST_F(EditTextTest, EscAfterAChangeAsksFirst) {
  ScriptSteps steps(console, {"X{Esc}", "n", "Y{Esc}", "y"});
  Outcome out = run("abc", 0);
  // This holds only while kLeaveQuestion is exactly 40 characters long, so a new wording needs a
  // new length here.
  EXPECT_EQ(steps.row(0, 24).substr(0, 40), kLeaveQuestion);
  // Any key but Y goes back to the editor with the change kept.
  EXPECT_EQ(steps.row(1, 1).substr(0, 3), "Xab");
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.edited, "abc");
}

TEST_F(EditTextTest, FindTakesThePastesFirstLine) {
  // The prompt holds one line, so the search is for "two", found at offset 4.
  type_keys(console, "{^F}{Paste:two\nthree}{Enter}X{F10}");
  Outcome out = run("one two three", 0);
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.edited, "one Xtwo three");
}

TEST_F(EditTextTest, APastedYNeverAnswersTheQuestion) {
  // The paste is dropped; the question waits for a key, and n goes back.
  type_keys(console, "X{Esc}{Paste:Y}n{F10}");
  Outcome out = run("abc", 0);
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.edited, "Xabc");
}

TEST_F(EditTextTest, EscQuestionAnsweredWithAnExtendedKeyGoesBack) {
  // The first F10 is there to answer the question as a key other than Y, the second to accept the
  // text.
  type_keys(console, "X{Esc}{F10}{F10}");
  Outcome out = run("abc", 0);
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.edited, "Xabc");
}

TEST_F(EditTextTest, ScreenShowsTitleMessageTextStatusAndKeyHelp) {
  Screen before = p.screen();
  ScriptSteps steps(console, {"{Down}{End}{Ins}", "{F10}"});
  run("first\nsecond line\nthird", 0);
  const Screen& s = steps.screens()[0];
  // The message begins at column 37, after 1 blank, the 17 characters of the header, 2 blanks, the
  // 14 of the file name and 3 more blanks. The attribute check below depends on that sum.
  EXPECT_EQ(s.row_text(0).substr(0, 59),
            " screen definition  C:\\FORMS\\A.SCR   Syntax error in line  ");
  EXPECT_EQ(s.at(0, 1).attr, 0x70);
  EXPECT_EQ(s.at(0, 37).attr, 0x4F);  // the message stands out
  EXPECT_EQ(s.row_text(1).substr(0, 6), "first ");
  EXPECT_EQ(s.row_text(2).substr(0, 12), "second line ");
  EXPECT_EQ(s.row_text(3).substr(0, 6), "third ");
  // The status counts from 1 and the screen from 0: after End on the 11 characters of "second
  // line" the cursor is in column 11, shown as Col 12. The blanks after Overwrite are where Change
  // would stand, and nothing has been changed yet.
  EXPECT_EQ(s.row_text(23).substr(0, 34), " Line 2/3  Col 12  Overwrite      ");
  EXPECT_EQ(s.row_text(24).substr(0, 10), "F10:Accept");
  EXPECT_EQ(s.cursor_row, 2);
  EXPECT_EQ(s.cursor_col, 11);
  EXPECT_TRUE(s.cursor_visible);
  // Everything it opened is gone, and the caller's window is current again.
  EXPECT_EQ(p.screen().cells, before.cells);
  EXPECT_EQ(p.current_window(), 11);
  EXPECT_EQ(p.windows().count(), 1);
}

TEST_F(EditTextTest, WithoutTheKeyHelpLineTheStatusIsOnTheBottomRow) {
  p.key_help_line(false);
  ScriptSteps steps(console, {"x", "{F10}"});
  run("abc", 0);
  // The status moves down from row 23, which then becomes one more row of text. Typing x is what
  // brings up Change.
  EXPECT_EQ(steps.row(0, 24).substr(0, 32), " Line 1/1  Col 2  Insert  Change");
  EXPECT_EQ(steps.row(0, 23).substr(0, 4), "    ");
}

TEST_F(EditTextTest, LongLinesScrollSideways) {
  // After End the cursor is at column 120. Keeping it in the last screen column, 79, puts column
  // 120 - 79 = 41 at the left edge, hence substr(41). The view shifts as a whole, so the second
  // line moves too.
  std::string line;
  for (int i = 0; i < 120; ++i) line.push_back(static_cast<char>('0' + i % 10));
  ScriptSteps steps(console, {"{End}", "{Home}", "{F10}"});
  run(line + "\nshort", 0);
  // At the end of the line the view shows its last 79 characters and the cell
  // after them.
  EXPECT_EQ(steps.row(0, 1), line.substr(41) + " ");
  EXPECT_EQ(steps.row(0, 2), std::string(80, ' '));  // "short" is left of the view
  EXPECT_EQ(steps.screens()[0].cursor_col, 79);
  EXPECT_EQ(steps.row(1, 1), line.substr(0, 80));
  EXPECT_EQ(steps.screens()[1].cursor_col, 0);
}

TEST_F(EditTextTest, ControlCodesShowAsTheirGlyphs) {
  ScriptSteps steps(console, {"", "{F10}"});
  // A tab already in the text stays a single character and is drawn as one cell, unlike a typed or
  // pasted one, which turns into blanks. The eighth cell is the blank after the text.
  run(std::string("a\x01\tb\x7f\x1b\xdb", 7), 0);
  const Screen& s = steps.screens()[0];
  const uint8_t expected[] = {'a', 0x01, 0x09, 'b', 0x7F, 0x1B, 0xDB, ' '};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(s.at(1, c).ch, expected[c]) << c;
}

TEST_F(EditTextTest, ALateStartOffsetInALongTextShowsItsLine) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "record " + std::to_string(i) + "\n";
  size_t offset = text.find("record 4321");
  ScriptSteps steps(console, {"", "{F10}"});
  run(text, offset);
  const Screen& s = steps.screens()[0];
  EXPECT_EQ(s.row_text(s.cursor_row).substr(0, 11), "record 4321");
  EXPECT_EQ(s.cursor_col, 0);
  EXPECT_EQ(s.row_text(23).substr(0, 16), " Line 4322/5001 ");
}

// Adds a temporary directory for help files to the editor's fixture.
class HelpFileTest : public EditTextTest {
 protected:
  test_support::TempDir dir_;
};

TEST_F(HelpFileTest, F1ShowsTheHelpFileAndComesBackToTheText) {
  // The 0x1A byte ends the help text, so what follows it must not be shown. The literal is split
  // because the a of "after" would otherwise be read as another hex digit of the escape.
  dir_.write("editor.hlp",
             "Editor keys\r\nF10 accepts\r\n\x1A"
             "after the end");
  std::string help = dir_ / "editor.hlp";
  ScriptSteps steps(console, {"{F1}", "{Down}x", "{Esc}", "z{F10}"});
  Outcome out = run("text", 0, help);
  const Screen& shown = steps.screens()[0];
  EXPECT_NE(shown.row_text(2).find("Help"), std::string::npos);
  EXPECT_EQ(shown.row_text(3).substr(5, 12), "Editor keys ");
  EXPECT_EQ(shown.row_text(4).substr(5, 12), "F10 accepts ");
  EXPECT_EQ(shown.row_text(5).substr(5, 12), std::string(12, ' '));
  EXPECT_EQ(shown.row_text(24).substr(0, 6), "Arrows");  // the viewer's keys
  // Typing in the help changes nothing.
  EXPECT_EQ(steps.row(1, 4).substr(5, 12), "F10 accepts ");
  EXPECT_EQ(steps.row(2, 1).substr(0, 5), "text ");
  // With a help file named, the key line starts with F1:Help; without one it starts with
  // F10:Accept.
  EXPECT_EQ(steps.row(2, 24).substr(0, 7), "F1:Help");
  EXPECT_EQ(out.edited, "ztext");
}

TEST_F(HelpFileTest, F1WithAMissingHelpFileSaysSoAndWithoutANameDoesNothing) {
  ScriptSteps steps(console, {"{F1}", "x{F10}"});
  Outcome out = run("text", 0, dir_ / "none.hlp");
  // The path of the temporary directory varies, so the message is checked by its beginning and its
  // end. The x after it is still typed into the text.
  EXPECT_EQ(steps.row(0, 24).substr(0, 10), "Help file ");
  EXPECT_NE(steps.row(0, 24).find("none.hlp cannot be read"), std::string::npos);
  EXPECT_EQ(out.edited, "xtext");

  // The second half runs without a help name on a console of its own. F1 must then leave the key
  // line as it was, and no window may remain open after the call.
  ScriptedConsole con;
  Platform q(con);
  ScriptSteps plain(con, {"{F1}", "{F10}"});
  std::string edited;
  int result = -1;
  edit_text(q, "text", &edited, "h", "f", "", 0, "", &result);
  EXPECT_EQ(plain.row(0, 24).substr(0, 10), "F10:Accept");
  EXPECT_EQ(q.windows().count(), 0);
}

}  // namespace
}  // namespace platform
