// Undo and redo in the layout editor: each user action is one step; Ctrl+Z
// puts the model back record for record, Ctrl+R makes the step again, and
// the screen shows the model each time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formdraw/editor/layout_history.h"
#include "tests/formdraw/editor/editor_session.h"

namespace formdraw {
namespace {

using namespace formdraw::testing;

constexpr Press kCtrlZ{26, -1};
constexpr Press kCtrlR{18, -1};

// Every record of every table but the view origin and the cursor, tables in
// their fixed order: what a step may change and what it must leave alone.
std::vector<platform::Record> content(const LayoutModel& m) {
  std::vector<platform::Record> out;
  m.for_each_record([&out](const platform::Record& r) {
    if (r.table != "windowstart" && r.table != "mycursord") out.push_back(r);
  });
  return out;
}

// A layout to act on: texts on rows 2 to 4 and 30, fields on rows 3 and 4.
void some_layout(LayoutModel& m) {
  m.txtfield.append({2, 4, 2, "ab"});
  m.txtfield.append({2, 10, 3, "xyz"});
  m.txtfield.append({3, 0, 5, "Name:"});
  m.txtfield.append({4, 6, 1, "q"});
  m.txtfield.append({30, 1, 4, "deep"});
  m.field.append({"Surname", FieldType::str, 3, 6, 10});
  m.field.append({"Country", FieldType::str, 4, 2, 3});
}

struct UndoCase {
  const char* name;
  Presses before;  // not part of the step: cursor moves
  Presses action;  // one user action
};

TEST(UndoTest, EachActionIsOneStepTakenBackAndMadeAgain) {
  const UndoCase cases[] = {
      {"a character on an empty cell", to(6, 6), text("k")},
      {"a character inserted into a text", to(2, 5), text("k")},
      {"a character joining the text after it", to(2, 9), text("k")},
      {"a character in overwrite mode", Presses{kIns} + to(2, 10), text("k")},
      {"Del inside a text", to(2, 11), {kDel}},
      {"Del of a text's only character", to(4, 6), {kDel}},
      {"Backspace after a text", to(2, 13), {kBackspace}},
      {"Backspace inside a text", to(3, 3), {kBackspace}},
      {"F3 on a field over a text", to(3, 6), {kF3}},
      {"F4, a field stretched", to(8, 2), {kF4, kEnter, kEnter, kRight, kRight, kEnter}},
      {"a whole box walk",
       to(3, 3),
       {kF5, kRight, kRight, kDown, kDown, kLeft, kLeft, kUp, kUp, kRight, kEsc}},
      {"F7 on a row with rows below", to(3, 2), {kF7}},
      {"F8 above every row", to(0, 0), {kF8}},
      {"Shift+F10, a smaller window", {}, {kShiftF10, kUp, kUp, kLeft, ch('6'), kEnter}},
      {"Ins", {}, {kIns}},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    some_layout(s.model);
    const Presses script = c.before + c.action + Presses{kCtrlZ, kCtrlR};
    const size_t acting = c.before.size();
    const size_t undoing = acting + c.action.size();
    std::vector<platform::Record> before, after;
    RowCol cursor_before, cursor_after;
    size_t wait = 0;
    ASSERT_TRUE(s.run_checking(script, [&](const platform::Screen& screen) {
      const size_t at = wait++;
      if (at == acting) {
        before = content(s.model);
        cursor_before = s.cursor();
      } else if (at == undoing) {
        after = content(s.model);
        cursor_after = s.cursor();
        ASSERT_NE(after, before) << "the action changed nothing";
      } else if (at == undoing + 1) {  // after Ctrl+Z
        EXPECT_EQ(content(s.model), before);
        EXPECT_EQ(s.cursor(), cursor_before);
        expect_view_shows_model(screen, s.model);
      } else if (at == undoing + 2) {  // after Ctrl+R
        EXPECT_EQ(content(s.model), after);
        EXPECT_EQ(s.cursor(), cursor_after);
        expect_view_shows_model(screen, s.model);
      }
    }));
    EXPECT_EQ(wait, script.size() + 1);
  }
}

// F7 and F8 above hundreds of records change them all: taken back and made
// again in one pass, record for record.
TEST(UndoTest, ALineAboveManyRecordsTakenBackAndMadeAgain) {
  for (Press key : {kF7, kF8}) {
    EditorSession s;
    some_layout(s.model);
    for (int row = 40; row < 400; ++row) s.model.txtfield.append({row, row % 7, 2, "zz"});
    s.model.field.append({"FAX", FieldType::str, 399, 9, 4});
    const std::vector<platform::Record> before = content(s.model);
    std::vector<platform::Record> after;
    size_t wait = 0;
    ASSERT_TRUE(s.run_checking({key, kCtrlZ, kCtrlR}, [&](const platform::Screen& screen) {
      const size_t at = wait++;
      if (at == 1) after = content(s.model);
      if (at == 2) {
        EXPECT_EQ(content(s.model), before);
      } else if (at == 3) {
        EXPECT_EQ(content(s.model), after);
      }
      if (at >= 2) expect_view_shows_model(screen, s.model);
    }));
    EXPECT_NE(after, before);
  }
}

// Cursor moves are no steps; the undo brings the cursor and the view back
// to the change, far off as it is, and a new change ends the redo.
TEST(UndoTest, UndoGoesToTheChangeAndANewChangeEndsTheRedo) {
  EditorSession s;
  some_layout(s.model);
  ASSERT_TRUE(s.run(to(2, 6) + text("cd") + repeat(kPgDn, 4) + Presses{kCtrlZ}));
  EXPECT_EQ(s.cursor(), (RowCol{2, 7}));
  EXPECT_EQ(s.origin(), (RowCol{2, 0}));
  expect_view_shows_model(s.last_screen(), s.model);
  EXPECT_EQ(s.texts().back(), (TxtField{2, 4, 3, "abc"}));

  EditorSession t;
  ASSERT_TRUE(t.run(text("a") + Presses{kCtrlZ} + text("b") + Presses{kCtrlR, kCtrlR}));
  EXPECT_EQ(t.texts(), (std::vector<TxtField>{{0, 0, 1, "b"}}));
  EditorSession u;
  ASSERT_TRUE(u.run(Presses{kCtrlZ, kCtrlR, kRight, kF3, kShiftF10, kEnter, kCtrlZ}));
  EXPECT_EQ(content(u.model), content(LayoutModel{}));
}

// The history lasts from one editor run to the next; a long mixed script
// taken back step by step ends at the layout it started from, and made
// again at the layout it reached.
TEST(UndoTest, ALongMixedScriptTakenBackToTheStartAndMadeAgain) {
  EditorSession s;
  some_layout(s.model);
  const std::vector<platform::Record> start = content(s.model);
  LayoutHistory history;
  const Presses script = to(2, 5) + text("Hello") + Presses{kBackspace, kDel, kF8} + to(1, 1) +
                         Presses{kF5, kDown, kDown, kRight, kRight, kRight, kUp, kEsc, kIns} +
                         text("xy") + Presses{kF3, kF7, kF4, kDown, kEnter, kEnter, kEnter} +
                         Presses{kShiftF10, kUp, kEnter} + text("end") + Presses{kF10};
  KeyScript first(s.console, script);
  ASSERT_TRUE(layout_editor(s.p, s.model, {}, &history));
  const std::vector<platform::Record> reached = content(s.model);
  const size_t steps = history.steps();
  EXPECT_GT(steps, 15u);  // nearly every key above

  KeyScript back(s.console, repeat(kCtrlZ, static_cast<int>(steps) + 2) + Presses{kF10});
  ASSERT_TRUE(layout_editor(s.p, s.model, {}, &history));
  EXPECT_EQ(content(s.model), start);
  expect_view_shows_model(back.shown().back(), s.model);

  KeyScript again(s.console, repeat(kCtrlR, static_cast<int>(steps)) + Presses{kF10});
  ASSERT_TRUE(layout_editor(s.p, s.model, {}, &history));
  EXPECT_EQ(content(s.model), reached);
  expect_view_shows_model(again.shown().back(), s.model);
}

}  // namespace
}  // namespace formdraw
