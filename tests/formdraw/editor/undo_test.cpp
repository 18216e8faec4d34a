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
  std::string before;  // not part of the step: cursor moves
  std::string action;  // one user action
};

TEST(UndoTest, EachActionIsOneStepTakenBackAndMadeAgain) {
  const UndoCase cases[] = {
      {"a character on an empty cell", to(6, 6), "k"},
      {"a character inserted into a text", to(2, 5), "k"},
      {"a character joining the text after it", to(2, 9), "k"},
      {"a character in overwrite mode", "{Ins}" + to(2, 10), "k"},
      {"Del inside a text", to(2, 11), "{Del}"},
      {"Del of a text's only character", to(4, 6), "{Del}"},
      {"Backspace after a text", to(2, 13), "{Bs}"},
      {"Backspace inside a text", to(3, 3), "{Bs}"},
      {"F3 on a field over a text", to(3, 6), "{F3}"},
      {"F6, a field's type and length changed", to(3, 8), "{F6}{Up}{Enter}{Left}{Enter}"},
      {"F4, a field stretched", to(8, 2), "{F4}{Enter}{Enter}{Right}{Right}{Enter}"},
      {"a whole box walk", to(3, 3),
       "{F5}{Right}{Right}{Down}{Down}{Left}{Left}{Up}{Up}{Right}{Esc}"},
      {"F7 on a row with rows below", to(3, 2), "{F7}"},
      {"F8 above every row", to(0, 0), "{F8}"},
      {"Shift+F10, a smaller window", {}, "{S-F10}{Up}{Up}{Left}6{Enter}"},
      {"Ins", {}, "{Ins}"},
      {"a paste of three lines", to(2, 3), "{Paste:ab\nc\td\nxyz}"},
      {"a paste in overwrite mode", "{Ins}" + to(3, 1), "{Paste:12\n34}"},
      {"Ctrl+X of a block with a text and a field", to(2, 4) + "{S-Down}{S-Right}{S-Right}",
       "{^X}"},
      {"Del of a block splitting a text", to(2, 3) + "{S-Down}" + repeat("{S-Right}", 3), "{Del}"},
      {"Ctrl+V of a copied block", to(2, 4) + "{S-Right}{^C}" + to(4, 2), "{^V}"},
      {"Ctrl+V of a cut field", to(3, 5) + "{S-Right}{S-Right}{^X}" + to(3, 0), "{^V}"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    some_layout(s.model);
    const std::string script = c.before + c.action + "{^Z}{^R}";
    const size_t acting = test_support::parse_keys(c.before).size();
    const size_t undoing = acting + test_support::parse_keys(c.action).size();
    std::vector<platform::Record> before, after;
    RowCol cursor_before, cursor_after;
    size_t wait = 0;
    s.run_checking(script, [&](const platform::Screen& screen) {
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
    });
    EXPECT_EQ(wait, test_support::parse_keys(script).size() + 1);
  }
}

// F7 and F8 above hundreds of records change them all: taken back and made
// again in one pass, record for record.
TEST(UndoTest, ALineAboveManyRecordsTakenBackAndMadeAgain) {
  for (std::string key : {"{F7}", "{F8}"}) {
    EditorSession s;
    some_layout(s.model);
    for (int row = 40; row < 400; ++row) s.model.txtfield.append({row, row % 7, 2, "zz"});
    s.model.field.append({"FAX", FieldType::str, 399, 9, 4});
    const std::vector<platform::Record> before = content(s.model);
    std::vector<platform::Record> after;
    size_t wait = 0;
    s.run_checking(key + "{^Z}{^R}", [&](const platform::Screen& screen) {
      const size_t at = wait++;
      if (at == 1) after = content(s.model);
      if (at == 2) {
        EXPECT_EQ(content(s.model), before);
      } else if (at == 3) {
        EXPECT_EQ(content(s.model), after);
      }
      if (at >= 2) expect_view_shows_model(screen, s.model);
    });
    EXPECT_NE(after, before);
  }
}

// A step keeps of a long piece only the characters that changed and makes
// the rest from the table: thousands of characters typed into one piece
// (joining the text after it at the end), edited inside in insert and
// overwrite mode, then taken back step by step and made again, give the
// model of each step record for record.
TEST(UndoTest, EditsOfALongPieceTakenBackAndMadeAgainStepByStep) {
  constexpr int kTyped = 3000;
  std::string typed;
  for (int i = 0; i < kTyped; ++i) typed += static_cast<char>('a' + i % 26);
  const std::string edits = repeat("{^Left}", 40) + "XYZ{Bs}{Bs}{Del}{Del}{Ins}OVR{Ins}";
  const size_t steps = kTyped + 3 + 2 + 2 + 1 + 3 + 1;
  const std::string forward = to(6, 0) + typed + edits;
  const size_t forward_keys = test_support::parse_keys(forward).size();
  const std::string script =
      forward + repeat("{^Z}", static_cast<int>(steps)) + repeat("{^R}", static_cast<int>(steps));
  const size_t script_keys = test_support::parse_keys(script).size();

  EditorSession s;
  some_layout(s.model);
  s.model.txtfield.append({6, kTyped, 4, "tail"});
  std::vector<std::vector<platform::Record>> states;  // the start, then after each step
  size_t wait = 0;
  size_t first_wrong = 0;  // the first wait whose model is not the step's, plus one
  s.run_checking(script, [&](const platform::Screen& screen) {
    const size_t at = wait++;
    std::vector<platform::Record> now = content(s.model);
    if (at <= forward_keys) {
      if (states.empty() || now != states.back()) states.push_back(std::move(now));
    } else if (states.size() == steps + 1) {
      const size_t keys = at - forward_keys;  // Ctrl+Z and Ctrl+R handled
      const size_t step = keys <= steps ? steps - keys : keys - steps;
      if (now != states[step] && first_wrong == 0) first_wrong = at + 1;
    }
    if (at == forward_keys || at == forward_keys + steps || at == script_keys) {
      expect_view_shows_model(screen, s.model);
    }
  });
  ASSERT_EQ(states.size(), steps + 1);
  EXPECT_EQ(first_wrong, 0u);
  EXPECT_EQ(content(s.model), states.back());
  const TxtField piece = s.texts().back();
  EXPECT_EQ(piece.text.size(), kTyped + 3u);
  EXPECT_TRUE(piece.text.ends_with("tail"));
}

// Cursor moves are no steps; the undo brings the cursor and the view back
// to the change, far off as it is, and a new change ends the redo.
TEST(UndoTest, UndoGoesToTheChangeAndANewChangeEndsTheRedo) {
  EditorSession s;
  some_layout(s.model);
  s.run(to(2, 6) + "cd" + repeat("{PgDn}", 4) + "{^Z}");
  EXPECT_EQ(s.cursor(), (RowCol{2, 7}));
  EXPECT_EQ(s.origin(), (RowCol{2, 0}));
  expect_view_shows_model(s.last_screen(), s.model);
  EXPECT_EQ(s.texts().back(), (TxtField{2, 4, 3, "abc"}));

  EditorSession t;
  t.run("a{^Z}b{^R}{^R}");
  EXPECT_EQ(t.texts(), (std::vector<TxtField>{{0, 0, 1, "b"}}));
  EditorSession u;
  u.run("{^Z}{^R}{Right}{F3}{S-F10}{Enter}{^Z}");
  EXPECT_EQ(content(u.model), content(LayoutModel{}));
}

// The history lasts from one editor run to the next; a long mixed script
// taken back step by step ends at the layout it started from, and made
// again at the layout it reached.
TEST(UndoTest, ALongMixedScriptTakenBackToTheStartAndMadeAgain) {
  EditorSession s;
  some_layout(s.model);
  const std::vector<platform::Record> start = content(s.model);
  EditorMemory memory;
  const LayoutHistory& history = memory.history;
  const std::string script = to(2, 5) + "Hello{Bs}{Del}{F8}" + to(1, 1) +
                             "{F5}{Down}{Down}{Right}{Right}{Right}{Up}{Esc}{Ins}"
                             "xy{F3}{F7}{F4}{Down}{Enter}{Enter}{Enter}{S-F10}{Up}{Enter}end{F10}";
  KeyScript first(s.console, script);
  layout_editor(s.p, s.model, {}, &memory);
  const std::vector<platform::Record> reached = content(s.model);
  const size_t steps = history.steps();
  EXPECT_GT(steps, 15u);  // nearly every key above

  KeyScript back(s.console, repeat("{^Z}", static_cast<int>(steps) + 2) + "{F10}");
  layout_editor(s.p, s.model, {}, &memory);
  EXPECT_EQ(content(s.model), start);
  expect_view_shows_model(back.shown().back(), s.model);

  KeyScript again(s.console, repeat("{^R}", static_cast<int>(steps)) + "{F10}");
  layout_editor(s.p, s.model, {}, &memory);
  EXPECT_EQ(content(s.model), reached);
  expect_view_shows_model(again.shown().back(), s.model);
}

}  // namespace
}  // namespace formdraw
