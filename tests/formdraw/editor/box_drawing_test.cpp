/*
 * Drives box drawing through scripted editor sessions and compares the layout's text records, the
 * cursor and the saved screens with what the walk should leave. F5 enters the mode, an arrow draws
 * the cell it leaves, and F10 or Esc goes back to the editor, so a script's own F10 ends only the
 * drawing and the one that run() appends ends the editor. Two tests check the mapping between box
 * characters and their arms directly, with no session.
 */
#include "formdraw/editor/box_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using namespace formdraw::testing;

constexpr char kBoxKeys[] = " Draw boxes       F10,Esc: End         Arrows: draw";

// The character the layout holds at a form cell (' ' when no text is there).
uint8_t form_char(const LayoutModel& m, int row, int col) {
  // Where several records cover the cell, the last one visited wins.
  uint8_t c = ' ';
  m.txtfield.for_each([&](const TxtField& t) {
    if (t.row == row && t.col <= col && col < t.col + t.length) c = t.text[col - t.col];
  });
  return c;
}

std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST(BoxCharactersTest, EveryBoxCharacterComesBackFromItsOwnArms) {
  for (int c : {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5}) {
    // The round trip holds only while no two of these characters share a set of arms; a shared set
    // could come back as just one of them.
    EXPECT_EQ(box_char(box_arms(static_cast<uint8_t>(c))), c) << std::hex << c;
  }
}

TEST(BoxCharactersTest, OtherCharactersHaveNoArmsAndOneArmGivesAStraightLine) {
  for (int c : {0x20, 0x61, 0xCD, 0xBA, 0xC9, 0xD8, 0xDB}) {
    EXPECT_EQ(box_arms(static_cast<uint8_t>(c)), BoxArms{}) << std::hex << c;
  }
  EXPECT_EQ(box_char({}), 0);
  EXPECT_EQ(box_char({false, false, true, false}), 0xC4);
  EXPECT_EQ(box_char({false, false, false, true}), 0xC4);
  EXPECT_EQ(box_char({true, false, false, false}), 0xB3);
  EXPECT_EQ(box_char({false, true, false, false}), 0xB3);
}

TEST(BoxDrawingTest, WalkingRoundARectangleDrawsItAndTypesEachCharacterInTurn) {
  EditorSession s;
  s.run(to(3, 3) + "{F5}{Right}{Right}{Down}{Down}{Left}{Left}{Up}{Up}{Right}{F10}");
  // The walk is back at (3, 3) after eight arrows; the ninth leaves that cell again, now joined
  // downwards as well, which makes it the corner 0xDA. The comparison depends on record order: row
  // 3 was begun first but is expected last, because that ninth arrow writes to it again.
  EXPECT_EQ(s.texts(), (std::vector<TxtField>{{4, 5, 1, bytes({0xB3})},
                                              {5, 3, 3, bytes({0xC0, 0xC4, 0xD9})},
                                              {4, 3, 1, bytes({0xB3})},
                                              {3, 3, 3, bytes({0xDA, 0xC4, 0xBF})}}));
  EXPECT_EQ(s.cursor(), (RowCol{3, 4}));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BoxDrawingTest, AVerticalWalkAcrossALineMakesACrossing) {
  EditorSession s;
  s.model.txtfield.append({3, 2, 3, bytes({0xC4, 0xC4, 0xC4})});
  // Three Downs leave (2, 3), (3, 3) and (4, 3). At (3, 3) the arms up and down join the left and
  // right arms of the 0xC4 already there, giving 0xC5.
  s.run(to(2, 3) + "{F5}{Down}{Down}{Down}{F10}");
  EXPECT_EQ(form_char(s.model, 2, 3), 0xB3);
  EXPECT_EQ(form_char(s.model, 3, 3), 0xC5);
  EXPECT_EQ(form_char(s.model, 4, 3), 0xB3);
  EXPECT_EQ(form_char(s.model, 3, 2), 0xC4);
  EXPECT_EQ(form_char(s.model, 3, 4), 0xC4);
  EXPECT_EQ(form_char(s.model, 5, 3), ' ');  // the cell where drawing ended
}

TEST(BoxDrawingTest, MovesAtTheFormsEdgeAndOtherKeysDrawNothing) {
  struct Case {
    const char* name;
    std::string keys;
    RowCol cursor;
  };
  const Case cases[] = {
      {"Left at column 0", to(2, 0) + "{F5}{Left}{F10}", {2, 0}},
      {"Up at row 0", to(0, 4) + "{F5}{Up}{F10}", {0, 4}},
      {"keys that are not arrows", to(1, 1) + "{F5}a{Enter}{Del}{F4}{PgDn}{Esc}", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    // In the last case Esc ends the drawing; F4 before it must not open the field list, and
    // neither the letter nor Enter may reach the form.
    s.run(c.keys);
    EXPECT_TRUE(s.texts().empty());
    EXPECT_TRUE(s.fields().empty());
    EXPECT_EQ(s.cursor(), c.cursor);
  }
}

TEST(BoxDrawingTest, ShowsItsKeysAndLeavesTheEditorInOverwriteMode) {
  EditorSession s;
  // The two Rights draw (0, 0) and (0, 1), and the two Lefts bring the cursor back to (0, 0). Z
  // then replaces the first line character, so the text keeps length 2; inserting would have made
  // it 3.
  s.run("{F5}{Right}{Right}{F10}{Left}{Left}Z");
  // shown[i] is the screen just before key i: 1 and 2 are in box drawing.
  EXPECT_EQ(s.shown[2].row_text(24).substr(0, sizeof(kBoxKeys) - 1), kBoxKeys);
  EXPECT_EQ(s.shown[2].row_text(0).substr(20, 9), "overwrite");
  EXPECT_EQ(s.last_screen().row_text(24).substr(0, 6), "F1:Hlp");
  EXPECT_EQ(s.last_screen().row_text(0).substr(20, 9), "overwrite");
  EXPECT_TRUE(s.model.insmode.empty());
  // Typing after box drawing overwrites its line.
  EXPECT_EQ(s.texts(), (std::vector<TxtField>{{0, 0, 2, "Z" + bytes({0xC4})}}));
}

TEST(BoxDrawingTest, ABoxOverADataFieldBecomesTextUnderIt) {
  EditorSession s;
  const Field field{"FAX", FieldType::str, 2, 4, 3};
  s.model.field.append(field);
  // The Rights leave columns 3 and 4, and column 4 is the field's first cell: the text runs on
  // beneath the field, whose record stays as it was.
  s.run(to(2, 3) + "{F5}{Right}{Right}{F10}");
  EXPECT_EQ(s.fields(), std::vector<Field>{field});
  EXPECT_EQ(s.texts(), (std::vector<TxtField>{{2, 3, 2, bytes({0xC4, 0xC4})}}));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BoxDrawingTest, WalkingPastTheViewsEdgesScrollsItAndShowsWhatComesIntoView) {
  EditorSession s;
  s.model.txtfield.append({0, 80, 4, "EDGE"});
  s.model.field.append({"FAX", FieldType::str, 3, 79, 2});
  s.model.txtfield.append({22, 10, 5, "BELOW"});
  s.model.field.append({"Telex", FieldType::str, 23, 20, 3});
  // End puts the cursor in column 77, the last one shown, and the Rights take it to 81; with the
  // step to 82 the view has moved 5 columns. The Downs go from row 2 to row 23, 3 past the last
  // row shown at first, hence the origin (3, 5).
  s.run(to(2, 0) + "{End}{F5}" + repeat("{Right}", 4) + repeat("{Down}", 21) + "{F10}");
  // Each Down drew the cell it left, and typing there moved the cursor on to
  // column 82 once.
  EXPECT_EQ(s.origin(), (RowCol{3, 5}));
  // Box drawing shows this screen while it waits for its F10: only the
  // scrolls' own repaints can have drawn the strips that came into view.
  const platform::Screen& in_box_mode = s.shown[s.shown.size() - 2];
  EXPECT_EQ(in_box_mode.row_text(24).substr(0, sizeof(kBoxKeys) - 1), kBoxKeys);
  expect_view_shows_model(in_box_mode, s.model);
}

}  // namespace
}  // namespace formdraw
