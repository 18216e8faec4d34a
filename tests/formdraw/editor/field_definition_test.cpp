/*
 * Tests the field commands of the layout editor, mainly by running scripted keys and comparing the
 * field and text records, the beeps and the saved screens. F4 leads through a name list, a type
 * menu and a stretch, with Enter going on to the next stage and Esc giving the field up; F6 goes
 * through the last two stages for a placed field, and F3 deletes at the cursor. Since shown[i] is
 * the screen just before key i, the indexes used here count the cursor keys that come first.
 */
#include "formdraw/editor/field_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formdraw/editor/field_catalogue.h"
#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using platform::Screen;
using namespace formdraw::testing;

TEST(FieldCatalogueTest, NamesEntriesOneToTwentyFiveOnly) {
  struct Case {
    int number;
    std::optional<std::string> name;
  };
  const Case cases[] = {{0, std::nullopt}, {1, "Full_Name"},   {3, "MCI_id"},     {17, "OTHER"},
                        {25, "Post_code"}, {26, std::nullopt}, {-1, std::nullopt}};
  // Numbers start at 1, while the label vector below starts at 0, so entry 1 is labels[0]. A label
  // can hold more than the name: the first adds a remark that must not get into the field's name.
  for (const Case& c : cases) EXPECT_EQ(field_catalogue_name(c.number), c.name) << c.number;
  EXPECT_EQ(field_catalogue_labels().size(), 25u);
  EXPECT_EQ(field_catalogue_labels()[0], "Full_Name  (COMPULSARY)");
}

TEST(DefineFieldTest, F4PlacesANamedTypedFieldOfTheStretchedLength) {
  struct Case {
    const char* name;
    RowCol at;
    std::string keys;  // from F4 on
    std::vector<Field> fields;
    RowCol origin;
  };
  // The list opens on MCI_id and the type menu on string, so plain Enters take those. Types stand
  // in the order integer, real, string: one Up gives real, two give integer. A stretch starts at
  // one cell, so three Rights and a Left make 1 + 3 - 1 = 3. From column 75, five Rights reach
  // column 80, 3 past the last column shown, and the origin moves to column 3.
  const Case cases[] = {
      {"Enter three times: MCI_id, string, one cell",
       {2, 4},
       "{F4}{Enter}{Enter}{Enter}",
       {{"MCI_id", FieldType::str, 2, 4, 1}},
       {0, 0}},
      {"Right three times and Left once",
       {2, 4},
       "{F4}{Enter}{Enter}{Right}{Right}{Right}{Left}{Enter}",
       {{"MCI_id", FieldType::str, 2, 4, 3}},
       {0, 0}},
      {"Left at the start cell is ignored",
       {2, 4},
       "{F4}{Enter}{Enter}{Left}{Right}{Left}{Left}{Enter}",
       {{"MCI_id", FieldType::str, 2, 4, 1}},
       {0, 0}},
      {"other keys while stretching are ignored",
       {2, 4},
       "{F4}{Enter}{Enter}{Right}{Down}a{F4}{Enter}",
       {{"MCI_id", FieldType::str, 2, 4, 2}},
       {0, 0}},
      {"another entry and type",
       {2, 4},
       "{F4}{Down}{Enter}{Up}{Up}{Enter}{Enter}",
       {{"Telephone", FieldType::int_, 2, 4, 1}},
       {0, 0}},
      {"the real type",
       {2, 4},
       "{F4}{Enter}{Up}{Enter}{Enter}",
       {{"MCI_id", FieldType::real, 2, 4, 1}},
       {0, 0}},
      {"stretching past the view's edge scrolls",
       {2, 75},
       "{F4}{Enter}{Enter}{Right}{Right}{Right}{Right}{Right}{Enter}",
       {{"MCI_id", FieldType::str, 2, 75, 6}},
       {0, 3}},
      {"Esc in the list", {2, 4}, "{F4}{Esc}", {}, {0, 0}},
      {"Esc in the type menu", {2, 4}, "{F4}{Enter}{Esc}", {}, {0, 0}},
      {"Esc while stretching", {2, 4}, "{F4}{Enter}{Enter}{Right}{Right}{Esc}", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.run(to(c.at.row, c.at.col) + c.keys);
    EXPECT_EQ(s.fields(), c.fields);
    EXPECT_EQ(s.origin(), c.origin);
    // The letter pressed during a stretch must not turn up as text either.
    EXPECT_TRUE(s.texts().empty());
    // Painted cells of a field given up are unpainted again.
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

// The editor never places a field its own Load would refuse: Surname holds
// cells 10 to 14 of row 2, and a field needs one free cell beside another.
TEST(DefineFieldTest, F4InOrNextToAFieldIsRefusedWithTheLoadChecksWords) {
  const Field surname{"Surname", FieldType::str, 2, 10, 5};
  struct Case {
    int col;
    bool refused;
  };
  // Columns 9 and 15 are free but touch Surname, so they are refused like the cells inside it. At
  // 8 and 16 a one-cell field still leaves column 9 or 15 empty, and it is accepted.
  const Case cases[] = {{9, true}, {10, true}, {12, true}, {15, true}, {8, false}, {16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    EditorSession s;
    s.model.field.append(surname);
    // Refused: the key after F4 only closes the word; Esc ends the editor.
    s.run(to(2, c.col) + "{F4}" + (c.refused ? "x" : "{Enter}{Enter}{Enter}"));
    // Reaching the cell takes 2 + col keys, numbered from 0, so F4 is key 2 + col and the screen
    // after it has the next index: for column 9, F4 is key 11 and the screen is shown[12].
    const Screen& after_f4 = s.shown[static_cast<size_t>(2 + c.col + 1)];
    if (c.refused) {
      EXPECT_EQ(after_f4.row_text(24).substr(0, 33), " This field overlaps with Surname");
      EXPECT_EQ(s.beeps(), 1u);
      EXPECT_EQ(s.fields(), std::vector<Field>{surname});
      EXPECT_TRUE(s.texts().empty()) << "the closing key is not typed";
    } else {
      EXPECT_EQ(s.fields(), (std::vector<Field>{surname, {"MCI_id", FieldType::str, 2, c.col, 1}}));
    }
  }
}

TEST(DefineFieldTest, AStretchStopsOneCellBeforeTheNextField) {
  EditorSession s;
  const Field fax{"FAX", FieldType::str, 2, 20, 3};
  s.model.field.append(fax);
  // From column 10, twelve Rights: the field may grow to column 18 only.
  std::string rights;
  for (int i = 0; i < 12; ++i) rights += "{Right}";
  // FAX starts at 20 and column 19 must stay free, so the field ends at 18 with 18 - 10 + 1 = 9
  // cells. That takes eight Rights; the other four are refused with a beep apiece.
  s.run(to(2, 10) + "{F4}{Enter}{Enter}" + rights + "{Enter}");
  EXPECT_EQ(s.fields(), (std::vector<Field>{fax, {"MCI_id", FieldType::str, 2, 10, 9}}));
  EXPECT_EQ(s.beeps(), 4u);
}

TEST(DefineFieldTest, TheListAndTheTypeMenuOpenAtTheCursor) {
  EditorSession s;
  s.run(to(2, 4) + "{F4}{Enter}{Esc}");
  // Six keys take the cursor there; shown[7] waits in the list, shown[8] in
  // the type menu.
  const Screen& list = s.shown[7];
  EXPECT_NE(list.row_text(2).find(" \xAE\xAE\xAE Select Field \xAF\xAF\xAF "), std::string::npos);
  // The window's top edge is in screen row 2 and its left edge in column 4, so entry n of the
  // unscrolled list stands in row 2 + n, with its text from column 5.
  EXPECT_EQ(list.row_text(3).substr(5, 23), "Full_Name  (COMPULSARY)");
  EXPECT_EQ(list.row_text(5).substr(5, 6), "MCI_id");
  EXPECT_EQ(list.at(5, 5).attr, 0x71);                       // the third entry is highlighted first
  EXPECT_EQ(list.row_text(23).substr(5, 10), "Address3  ");  // 21 rows: 23 - 2
  EXPECT_EQ(list.at(24, 4).ch, platform::kFrameBottomLeft);
  const Screen& types = s.shown[8];
  EXPECT_NE(types.row_text(2).find("Select type"), std::string::npos);
  EXPECT_EQ(types.row_text(3).substr(5, 7), "integer");
  EXPECT_EQ(types.row_text(5).substr(5, 6), "string");
  EXPECT_EQ(types.at(5, 5).attr, 0x71);
}

// While the field is stretched the status line lists that mode's keys; the
// editor's come back once it is kept or given up.
TEST(DefineFieldTest, StretchingShowsItsKeysOnTheStatusLine) {
  for (std::string end : {"{Enter}", "{Esc}"}) {
    EditorSession s;
    // The script's keys are numbered 0 to 4: shown[3] is the screen before Right, with the stretch
    // just begun, and shown[4] the one before the closing key. The last screen comes after that
    // key, when the editor's own line must be back.
    s.run("{F4}{Enter}{Enter}{Right}" + end);
    const std::string stretch_keys = kStretchKeys;
    EXPECT_EQ(s.shown[3].row_text(24).substr(0, stretch_keys.size()), stretch_keys);
    EXPECT_EQ(s.shown[4].row_text(24).substr(0, stretch_keys.size()), stretch_keys);
    EXPECT_EQ(s.shown[4].at(24, 0).attr, 0x70);
    EXPECT_EQ(s.last_screen().row_text(24).substr(0, 6), "F1:Hlp");
  }
}

TEST(DefineFieldTest, ANamePlacedAlreadyShowsTheErrorAndChangesNothing) {
  struct Case {
    const char* name;
    std::string close;
  };
  // Whatever key closes the error is taken whole: nothing of it is typed.
  const Case cases[] = {{"a letter", "x"}, {"an arrow", "{Right}"}, {"F4", "{F4}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    const Field placed{"MCI_id", FieldType::int_, 5, 5, 4};
    s.model.field.append(placed);
    // The cursor is at (1, 1), well away from the placed field, so it is the name that is refused
    // and not the position. The error comes straight after Enter in the list, before a type is
    // asked for: two arrows, F4 and Enter are keys 0 to 3, and shown[4] waits for the closing key.
    s.run(to(1, 1) + "{F4}{Enter}" + c.close);
    EXPECT_EQ(s.fields(), std::vector<Field>{placed});
    EXPECT_TRUE(s.texts().empty());
    // Matters most for the arrow case: the key that closes the error must not move the cursor as
    // well.
    EXPECT_EQ(s.cursor(), (RowCol{1, 1}));
    const Screen& error = s.shown[4];  // waiting for the key that closes it
    EXPECT_NE(error.row_text(5).find("ERROR"), std::string::npos);
    EXPECT_EQ(error.row_text(6).substr(6, 24), "Field name already exist");
    EXPECT_EQ(error.at(6, 6).attr, 0x17);
    EXPECT_EQ(error.at(5, 5).attr, 0x42);
    EXPECT_EQ(s.last_screen().row_text(6).find("Field name"), std::string::npos);
  }
}

TEST(DeleteAtCursorTest, F3RemovesEveryFieldAndTextOnTheCursorsCell) {
  const Field a{"Surname", FieldType::str, 2, 4, 3};
  const Field b{"FAX", FieldType::str, 2, 10, 2};
  const TxtField xy{2, 10, 2, "xy"};
  const TxtField zz{3, 4, 2, "zz"};
  struct Case {
    const char* name;
    RowCol at;
    std::vector<Field> fields;
    std::vector<TxtField> texts;
  };
  // Each case lists the records that must survive, in the order they were appended. A record
  // covers the cells from col to col + length - 1: Surname, at 4 with length 3, is hit at column 6
  // but not at 7. At (2, 11) FAX and the text "xy" overlap, and one F3 takes both.
  const Case cases[] = {
      {"a field's last cell", {2, 6}, {b}, {xy, zz}},
      {"a field's first cell", {2, 4}, {b}, {xy, zz}},
      {"the cell after a field", {2, 7}, {a, b}, {xy, zz}},
      {"a field over a text: both", {2, 11}, {a}, {zz}},
      {"a text's last cell", {3, 5}, {a, b}, {xy}},
      {"the cell after a text", {3, 6}, {a, b}, {xy, zz}},
      {"nothing there", {4, 0}, {a, b}, {xy, zz}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.model.field.append(a);
    s.model.field.append(b);
    s.model.txtfield.append(xy);
    s.model.txtfield.append(zz);
    s.run(to(c.at.row, c.at.col) + "{F3}");
    EXPECT_EQ(s.fields(), c.fields);
    EXPECT_EQ(s.texts(), c.texts);
    EXPECT_EQ(s.cursor(), c.at);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

// F6 changes a placed field in place: its type menu offers the field's type,
// the stretch starts from its length, and one free cell stays before the
// next field on its row.
TEST(ChangeFieldTest, F6ChangesTypeAndLengthInPlace) {
  struct Case {
    const char* name;
    RowCol at;
    std::string keys;  // from F6 on
    Field telephone;
    size_t beeps;
  };
  const Field as_placed{"Telephone", FieldType::int_, 2, 4, 3};
  // Telephone starts with 3 cells, 4 to 6, and F6 works from any of them. Fax begins at 12, so
  // column 11 stays free and Telephone may end at 10, which is 7 cells: four of the six Rights
  // grow it and two beep. Lefts beyond a length of one are ignored without a beep. Esc during the
  // stretch drops the new type along with the new length.
  const Case cases[] = {
      {"Enter keeps the offered type, Left shrinks",
       {2, 5},
       "{F6}{Enter}{Left}{Enter}",
       {"Telephone", FieldType::int_, 2, 4, 2},
       0},
      {"another type, grown",
       {2, 6},
       "{F6}{Down}{Enter}{Right}{Right}{Enter}",
       {"Telephone", FieldType::real, 2, 4, 5},
       0},
      {"growing stops a cell before the next field",
       {2, 4},
       "{F6}{Enter}" + repeat("{Right}", 6) + "{Enter}",
       {"Telephone", FieldType::int_, 2, 4, 7},
       2},
      {"shrinking stops at one cell",
       {2, 4},
       "{F6}{Enter}" + repeat("{Left}", 4) + "{Enter}",
       {"Telephone", FieldType::int_, 2, 4, 1},
       0},
      {"Esc in the type menu", {2, 4}, "{F6}{Esc}", as_placed, 0},
      {"Esc while stretching", {2, 4}, "{F6}{Down}{Enter}{Right}{Left}{Left}{Esc}", as_placed, 0},
      {"F6 off any field", {2, 7}, "{F6}", as_placed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.model.field.append(as_placed);
    s.model.field.append({"Fax", FieldType::str, 2, 12, 2});
    s.run(to(c.at.row, c.at.col) + c.keys);
    // Looked up by name, so the check does not depend on where the changed record stands in the
    // table. The count after it makes sure that F6 replaced the record and did not add a second
    // one.
    EXPECT_EQ(s.model.field_named("Telephone"), c.telephone);
    EXPECT_EQ(s.fields().size(), 2u);
    EXPECT_EQ(s.beeps(), c.beeps);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

}  // namespace
}  // namespace formdraw
