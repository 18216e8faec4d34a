// The layout editor as the program runs it, one run after another on the
// one layout: what a run leaves for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formdraw/editor/layout_editor.h"
#include "platform/screen/window.h"
#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using test_support::repeat;

// The editor on the first entry, and out of it through the paste-box and
// import/export questions (Esc keeps them unanswered).
std::string edit(const std::string& keys) { return "{Enter}" + keys + "{F10}{Esc}{Esc}"; }

using EditorRunsTest = FormdrawFlowTest;

TEST_F(EditorRunsTest, ACutIsPastedInTheNextEditorRunWithItsField) {
  model.txtfield.append({1, 0, 5, "Name:"});
  model.field.append({"Surname", FieldType::str, 1, 6, 8});
  // Cut row 1's first 7 cells (the label and the field's first cell), then
  // in the next run paste them at (4, 2), and once more at (6, 2).
  run(edit("{Down}" + repeat("{S-Right}", 6) + "{^X}") +
      edit(repeat("{Down}", 4) + repeat("{Right}", 2) + "{^V}{Down}{Down}{^V}") + "{Esc}Y");
  EXPECT_EQ(model.txtfield.records(),
            (std::vector<TxtField>{{4, 2, 5, "Name:"}, {6, 2, 5, "Name:"}}));
  // The field came with the first paste only.
  EXPECT_EQ(model.field.records(), (std::vector<Field>{{"Surname", FieldType::str, 4, 8, 8}}));
}

// A layout the editor could not show (here one without a window size) gets a
// window it can: that is a change, marked in the editor and asked about
// before the program ends.
TEST_F(EditorRunsTest, AWindowGivenOnOpeningIsAChangeOfTheLayout) {
  model.windowsize.remove_all();
  const std::string editing = edit("");
  run(editing + "{Esc}Y");
  // The screen F10 was typed on: the editor's first.
  const platform::Screen& opened = at_press(1);
  EXPECT_EQ(opened.row_text(24).substr(0, sizeof(kNoWindowSizeNote) - 1), kNoWindowSizeNote);
  EXPECT_EQ(opened.at(0, 29).ch, '*');
  EXPECT_EQ(opened.at(1, 0).ch, platform::kFrameTopLeft);
  EXPECT_EQ(at_press(test_support::parse_keys(editing).size() + 1)
                .row_text(24)
                .substr(0, sizeof(kLeaveQuestion) - 1),
            kLeaveQuestion);
  EXPECT_EQ(model.windowsize.records(), (std::vector<WindowSize>{{20, 77}}));
}

}  // namespace
}  // namespace formdraw
