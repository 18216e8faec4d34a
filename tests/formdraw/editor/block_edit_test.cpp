// Blocks in the layout editor: Shift+movement keys select a rectangle,
// Ctrl+C copies its free text, Ctrl+X cuts text and fields, Del empties it
// and Ctrl+V pastes the last copy or cut at the cursor.
#include "formdraw/editor/block_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formdraw/files/layout_check.h"
#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using namespace formdraw::testing;

// A labelled box with a field in it: rows 1 to 3, columns 2 to 12, and a
// text and a field outside it.
void boxed_layout(LayoutModel& m) {
  m.txtfield.append({1, 2, 11, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"});
  m.txtfield.append({2, 2, 5, "\xB3Name"});
  m.txtfield.append({2, 12, 1, "\xB3"});
  m.txtfield.append({3, 2, 11, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"});
  m.field.append({"Surname", FieldType::str, 2, 8, 4});
  m.txtfield.append({5, 0, 6, "Street"});
  m.field.append({"Street", FieldType::str, 5, 7, 10});
}

// The selection from (1, 2) to (3, 12), made with Shift+Down and Shift+Right.
const std::string kSelectBox = to(1, 2) + repeat("{S-Down}", 2) + repeat("{S-Right}", 10);

TEST(BlockEditTest, ASelectionShowsInTheAreaPickersColoursAndEscEndsOnlyIt) {
  EditorSession s;
  boxed_layout(s.model);
  s.run(kSelectBox + "{Esc}");
  // The screen before Esc: the box's cells, text and field alike, selected.
  const platform::Screen& selected = s.shown.at(s.shown.size() - 2);
  for (int r = 0; r <= 6; ++r) {
    for (int c = 0; c <= 20; ++c) {
      const bool inside = r >= 1 && r <= 3 && c >= 2 && c <= 12;
      if (inside) {
        EXPECT_EQ(view_cell(selected, s.model, r, c).attr, kSelectionAttr) << r << "," << c;
      } else {
        EXPECT_NE(view_cell(selected, s.model, r, c).attr, kSelectionAttr) << r << "," << c;
      }
    }
  }
  // Esc ended the selection, not the editor (it read F10 too), and the cells
  // show the form again.
  EXPECT_EQ(s.used, test_support::parse_keys(kSelectBox).size() + 2);
  expect_view_shows_model(s.last_screen(), s.model);
  EXPECT_EQ(s.cursor(), (RowCol{3, 12}));
}

TEST(BlockEditTest, ASecondEscEndsTheEditor) {
  EditorSession s;
  boxed_layout(s.model);
  s.run(kSelectBox + "{Esc}{Esc}");
  EXPECT_EQ(s.used, test_support::parse_keys(kSelectBox).size() + 2);
}

TEST(BlockEditTest, ACharacterTypedOnASelectionEndsItAndIsTyped) {
  EditorSession s;
  boxed_layout(s.model);
  s.run(to(7, 0) + "{S-Right}{S-Right}k{Del}");
  // Del after the typed character is a plain Del: nothing lies under it.
  EXPECT_EQ(s.model.txtfields_in_rows(7, 7), (std::vector<TxtField>{{7, 2, 1, "k"}}));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BlockEditTest, CopyTakesTextAndBoxCharactersButNoFieldAndSaysSo) {
  EditorSession s;
  boxed_layout(s.model);
  // Copy the box, paste it at (8, 20): the field stays where it was.
  s.run(kSelectBox + "{^C}" + repeat("{Down}", 5) + repeat("{Right}", 8) + "{^V}");
  const size_t after_copy = test_support::parse_keys(kSelectBox).size() + 1;
  EXPECT_EQ(s.shown.at(after_copy).row_text(24).substr(0, sizeof(kFieldsNotCopied) - 1),
            kFieldsNotCopied);
  // The note goes with the next key.
  EXPECT_EQ(s.shown.at(after_copy + 1).row_text(24).substr(0, 6), "F1:Hlp");
  const std::vector<TxtField> want = {
      {8, 20, 11, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
      {9, 20, 5, "\xB3Name"},
      {9, 30, 1, "\xB3"},
      {10, 20, 11, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
  };
  EXPECT_EQ(s.model.txtfields_in_rows(8, 10), want);
  EXPECT_EQ(s.fields().size(), 2u);
  EXPECT_EQ(s.model.fields_in_rows(8, 10), std::vector<Field>{});
  // The original is still there.
  EXPECT_EQ(s.model.txtfields_in_rows(1, 3).size(), 4u);
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BlockEditTest, CopyWithoutFieldsSaysNothing) {
  EditorSession s;
  boxed_layout(s.model);
  s.run(to(5, 0) + repeat("{S-Right}", 5) + "{^C}");
  EXPECT_EQ(s.last_screen().row_text(24).substr(0, 6), "F1:Hlp");
}

TEST(BlockEditTest, CutMovesTextsAndFieldsAndASecondPasteBringsNoField) {
  EditorSession s;
  boxed_layout(s.model);
  // Cut the box and paste it at (10, 30), then once more at (15, 30).
  s.run(kSelectBox + "{^X}" + repeat("{Down}", 7) + repeat("{Right}", 18) + "{^V}" +
        repeat("{Down}", 5) + "{^V}");
  EXPECT_EQ(s.model.txtfields_in_rows(0, 4), std::vector<TxtField>{});
  EXPECT_EQ(s.model.fields_in_rows(0, 4), std::vector<Field>{});
  const std::vector<TxtField> first = s.model.txtfields_in_rows(10, 12);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[1], (TxtField{11, 30, 5, "\xB3Name"}));
  EXPECT_EQ(s.model.fields_in_rows(10, 12),
            (std::vector<Field>{{"Surname", FieldType::str, 11, 36, 4}}));
  EXPECT_EQ(s.model.txtfields_in_rows(15, 17).size(), 4u);
  EXPECT_EQ(s.model.fields_in_rows(15, 17), std::vector<Field>{});
  // The other text and field did not move.
  EXPECT_TRUE(s.model.field_named("Street"));
  EXPECT_EQ(s.model.txtfields_in_rows(5, 5), (std::vector<TxtField>{{5, 0, 6, "Street"}}));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BlockEditTest, DelEmptiesTheSelectionSplittingTextsAtItsEdges) {
  EditorSession s;
  boxed_layout(s.model);
  // Columns 4 to 9 of rows 1 and 2: the box's top and its label are cut in
  // three, the field starting at (2, 8) goes whole.
  s.run(to(1, 4) + "{S-Down}" + repeat("{S-Right}", 5) + "{Del}");
  const std::vector<TxtField> want = {
      {1, 2, 2, "\xDA\xC4"}, {1, 10, 3, "\xC4\xC4\xBF"}, {2, 2, 2, "\xB3N"}, {2, 12, 1, "\xB3"}};
  std::vector<TxtField> got = s.model.txtfields_in_rows(1, 2);
  std::sort(got.begin(), got.end(), [](const TxtField& a, const TxtField& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  EXPECT_EQ(got, want);
  EXPECT_FALSE(s.model.field_named("Surname"));
  EXPECT_TRUE(s.model.field_named("Street"));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BlockEditTest, PasteReplacesTheTargetsTextBlankCellsIncluded) {
  EditorSession s;
  s.model.txtfield.append({0, 0, 3, "a c"});
  s.model.txtfield.append({4, 0, 8, "12345678"});
  // Copy "a c" and one blank cell, paste over "2345".
  s.run(repeat("{S-Right}", 3) + "{^C}{Home}" + to(4, 1) + "{^V}");
  std::vector<TxtField> got = s.model.txtfields_in_rows(4, 4);
  std::sort(got.begin(), got.end(),
            [](const TxtField& a, const TxtField& b) { return a.col < b.col; });
  EXPECT_EQ(got, (std::vector<TxtField>{{4, 0, 4, "1a c"}, {4, 5, 3, "678"}}));
  expect_view_shows_model(s.last_screen(), s.model);
}

TEST(BlockEditTest, APasteWhoseFieldClashesIsRefusedWholeWithTheLoadChecksText) {
  struct Case {
    const char* name;
    std::string to_target;  // from the cut's last cell
    std::string message;
  };
  // After cutting (2, 8)..(2, 11) (Surname, 4 cells), the cursor is at
  // (2, 11); Street lies at (5, 7..16).
  const Case cases[] = {
      {"overlapping", "{Down}{Down}{Down}", std::string(kFieldOverlapsMessage) + "Street"},
      {"touching at its end", "{Down}{Down}{Down}" + repeat("{Left}", 8),
       std::string(kFieldOverlapsMessage) + "Street"},
      {"touching at its start", "{Down}{Down}{Down}" + repeat("{Right}", 6),
       std::string(kFieldOverlapsMessage) + "Street"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    boxed_layout(s.model);
    const std::string cut = to(2, 8) + repeat("{S-Right}", 3) + "{^X}";
    s.run(cut + c.to_target + "{^V}");
    EXPECT_EQ(s.beeps(), 1u);
    const std::string line = s.last_screen().row_text(24);
    EXPECT_EQ(line.substr(0, c.message.size() + 1), " " + c.message);
    EXPECT_FALSE(s.model.field_named("Surname"));
    EXPECT_EQ(s.fields().size(), 1u);
    EXPECT_EQ(s.model.txtfields_in_rows(5, 5), (std::vector<TxtField>{{5, 0, 6, "Street"}}));
  }
}

TEST(BlockEditTest, APasteOfAFieldWhoseNameIsPlacedIsRefused) {
  EditorSession s;
  boxed_layout(s.model);
  // A second Surname, as F4 could place it again between the cut and the
  // paste.
  s.model.field.append({"Surname", FieldType::str, 20, 0, 3});
  s.run(to(2, 8) + "{S-Right}{^X}{Down}{Down}{Down}{Down}{^V}");
  EXPECT_EQ(s.beeps(), 1u);
  const std::string message = std::string(" ") + kFieldnameDefinedMessage;
  EXPECT_EQ(s.last_screen().row_text(24).substr(0, message.size()), message);
  EXPECT_EQ(s.model.fields_in_rows(0, 10),
            (std::vector<Field>{{"Street", FieldType::str, 5, 7, 10}}));
}

}  // namespace
}  // namespace formdraw
