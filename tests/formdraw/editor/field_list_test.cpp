// F2 in the layout editor: the list of the placed fields, a search by the
// first letters of a name, and the jump to the chosen field.
#include "formdraw/editor/field_list.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using namespace formdraw::testing;

// Five fields, stored out of order; one lies far beyond the first view.
void spread_layout(LayoutModel& m) {
  m.field.append({"Telephone", FieldType::int_, 150, 200, 12});
  m.field.append({"Surname", FieldType::str, 2, 10, 8});
  m.field.append({"Country", FieldType::str, 40, 5, 12});
  m.field.append({"Full_Name", FieldType::str, 1, 10, 20});
  m.field.append({"Telex", FieldType::int_, 3, 40, 10});
}

// The list window's place: its frame from row 2, column 10.
constexpr int kListTop = 3;
constexpr int kListLeft = 11;
constexpr size_t kItemWidth = 56;

TEST(FieldListTest, ListsTheFieldsInRowThenColumnOrderWithTheirPlaces) {
  EditorSession s;
  spread_layout(s.model);
  s.run("{F2}{Esc}");
  const platform::Screen& list = s.shown.at(1);
  EXPECT_NE(list.row_text(kListTop - 1).find(kPlacedFieldsTitle), std::string::npos);
  const std::string rows[] = {
      " Full_Name  string   row     1  col    10  length    20 ",
      " Surname    string   row     2  col    10  length     8 ",
      " Telex      integer  row     3  col    40  length    10 ",
      " Country    string   row    40  col     5  length    12 ",
      " Telephone  integer  row   150  col   200  length    12 ",
  };
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(list.row_text(kListTop + r).substr(kListLeft, kItemWidth), rows[r]) << r;
  }
  EXPECT_EQ(list.row_text(kListTop + 5).substr(kListLeft - 1, 1), "\xC0");
  // The bar is on the first field at or after the cursor (0, 0).
  EXPECT_EQ(list.at(kListTop, kListLeft).attr, 0x71);
  EXPECT_EQ(list.at(kListTop + 1, kListLeft).attr, 0x17);
}

TEST(FieldListTest, EnterJumpsToAFieldFarOffTheViewAndTheViewScrolls) {
  EditorSession s;
  spread_layout(s.model);
  s.run("{F2}{End}{Enter}");
  EXPECT_EQ(s.cursor(), (RowCol{150, 200}));
  const RowCol o = s.origin();
  EXPECT_TRUE(o.row <= 150 && 150 <= o.row + 20 && o.col <= 200 && 200 <= o.col + 77)
      << o.row << "," << o.col;
  const platform::Screen& last = s.last_screen();
  expect_view_shows_model(last, s.model);
  EXPECT_EQ(view_cell(last, s.model, 150, 200).attr, kFieldAttr);
  EXPECT_EQ(last.cursor_row, 2 + 150 - o.row);
  EXPECT_EQ(last.cursor_col, 1 + 200 - o.col);
  EXPECT_EQ(last.row_text(0).substr(0, 17), "ROW:150   COL:200");
}

TEST(FieldListTest, TypedLettersMoveTheBarAsTheFileChoosersSearchDoes) {
  struct Case {
    const char* name;
    std::string before;  // cursor moves before F2
    std::string keys;    // in the list, before Enter
    RowCol chosen;
    size_t beeps;
  };
  const Case cases[] = {
      {"a first letter", "", "t", {3, 40}, 0},
      {"more letters narrow the search", "", "telep", {150, 200}, 0},
      {"letter case is ignored", "", "SUR", {2, 10}, 0},
      {"a letter no name goes on with beeps and keeps the bar", "", "telx", {3, 40}, 1},
      {"Backspace takes letters back", "", "telep{Bs}{Bs}{Bs}{Bs}{Bs}c", {40, 5}, 0},
      {"a movement key starts a new search", "", "t{Down}t", {150, 200}, 0},
      {"the search goes round from the bar", repeat("{Down}", 100), "f", {1, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    spread_layout(s.model);
    s.run(c.before + "{F2}" + c.keys + "{Enter}");
    EXPECT_EQ(s.cursor(), c.chosen);
    EXPECT_EQ(s.beeps(), c.beeps);
    expect_view_shows_model(s.last_screen(), s.model);
  }
}

TEST(FieldListTest, EscLeavesTheCursorWhereItWas) {
  EditorSession s;
  spread_layout(s.model);
  s.run(to(2, 12) + "{F2}{Down}{Down}t{Esc}");
  EXPECT_EQ(s.cursor(), (RowCol{2, 12}));
  EXPECT_EQ(s.origin(), (RowCol{0, 0}));
  const platform::Screen& last = s.last_screen();
  // The list is gone: the editing window shows the form under it again.
  expect_view_shows_model(last, s.model);
  EXPECT_EQ(last.cursor_row, 4);
  EXPECT_EQ(last.cursor_col, 13);
}

TEST(FieldListTest, WithNoFieldPlacedF2OnlyBeeps) {
  EditorSession s;
  s.model.txtfield.append({1, 0, 5, "Name:"});
  s.run("{F2}x");
  EXPECT_EQ(s.beeps(), 1u);
  // The x was typed into the form, not into a list.
  EXPECT_EQ(s.model.txtfields_in_rows(0, 0), (std::vector<TxtField>{{0, 0, 1, "x"}}));
}

}  // namespace
}  // namespace formdraw
