// Unsaved work through the program's own menu: the questions before leaving
// and before loading another layout, undo back to the saved layout, and the
// recovery copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formdraw/app/formdraw_actions.h"
#include "formdraw/app/recovery_copy.h"
#include "formdraw/files/layout_writer.h"
#include "platform/records/record_text.h"
#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/formdraw/kit/press_list.h"

namespace formdraw {
namespace {

using testing::ch;
using testing::kDown;
using testing::kEnter;
using testing::kEsc;
using testing::kF10;
using testing::kRight;
using testing::operator+;
using testing::Press;
using testing::typed;

using Presses = std::vector<Press>;

constexpr Press kCtrlZ{26, -1};
constexpr Press kF5{0, 63};
constexpr Press kF7{0, 65};
constexpr Press kF8{0, 66};
constexpr Press kDel{0, 83};
constexpr Press kF3{0, 61};
constexpr Press kF4{0, 62};

const Presses kLoad = {ch('L')};
const Presses kSave = {ch('S')};
const Presses kLeave = {kEsc};
// The editor on the first entry, and out of it through the paste-box and
// import/export questions (Esc keeps them unanswered).
Presses edit(const Presses& keys) { return Presses{kEnter} + keys + Presses{kF10, kEsc, kEsc}; }

const std::string kFile =
    "field(\"Surname\",str,2,10,5)\r\n"
    "txtfield(2,0,5,\"Name:\")\r\n"
    "txtfield(5,3,3,\"abc\")\r\n"
    "windowsize(20,77)\r\n";

std::string records_of(const LayoutModel& model) {
  std::string out;
  model.for_each_record([&out](const platform::Record& r) {
    if (r.table != "windowstart" && r.table != "mycursord") {
      out += platform::write_record(r) + "\n";
    }
  });
  return out;
}

class UnsavedWorkTest : public FormdrawFlowTest {
 protected:
  // The bottom row of the screen on which press i was typed.
  std::string bottom_line_at(size_t i) const { return at_press(i).row_text(24); }
  bool asked_at(size_t i, const std::string& question) const {
    return bottom_line_at(i).substr(0, question.size()) == question;
  }
};

TEST_F(UnsavedWorkTest, LeavingAChangedLayoutAsksAndNKeepsTheProgramRunning) {
  const Presses change = edit(typed("ab"));
  run(change + kLeave + Presses{ch('n')} + kLeave + Presses{ch('Y')});
  EXPECT_TRUE(asked_at(change.size() + 1, kLeaveQuestion));
  EXPECT_TRUE(asked_at(change.size() + 3, kLeaveQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 2, "ab"}}));
  // After N the menu is back, and the question is gone from its screen.
  EXPECT_EQ(at_press(change.size() + 2).row_text(9).substr(31, 17), "Screen definition");
  EXPECT_FALSE(asked_at(change.size() + 2, kLeaveQuestion));
}

TEST_F(UnsavedWorkTest, NothingIsAskedWhenNothingDiffersFromTheLastSaveOrLoad) {
  struct Case {
    const char* name;
    Presses before_leaving;
  };
  const Case cases[] = {
      {"a new run", {}},
      {"work taken back", edit(typed("ab") + Presses{kCtrlZ, kCtrlZ})},
      {"work saved", edit(typed("ab")) + kSave + typed("s\r")},
      {"a layout loaded", edit(typed("ab")) + kLoad + typed("form\ry")},
      {"a field stretched and given up", edit({kDown, kDown, kF4, kEnter, kEnter, kRight, kEsc})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("FORM.SCR", kFile);
    model = LayoutModel();
    run(c.before_leaving + kLeave);  // every press is used: nothing more was read
  }
}

TEST_F(UnsavedWorkTest, LoadAsksAfterOpeningTheFileAndNKeepsEverything) {
  dir.write("FORM.SCR", kFile);
  model.set_current_file("mine.SCR");
  const Presses change = edit(typed("ab"));
  run(change + kLoad + typed("form\r") + Presses{ch('x')} + kLoad + typed("gone\r") +
      Presses{ch('k')} + kLeave + Presses{ch('y')});
  EXPECT_TRUE(asked_at(change.size() + 6, kLoadQuestion));
  // Any key but Y keeps the layout and the current file; so does a name that
  // cannot be opened, without a question.
  EXPECT_FALSE(asked_at(change.size() + 12, kLoadQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 2, "ab"}}));
  EXPECT_EQ(model.current_file(), "mine.SCR");
}

TEST_F(UnsavedWorkTest, LoadAnsweredYReplacesTheLayoutAndStartsAFreshHistory) {
  dir.write("FORM.SCR", kFile);
  const Presses change = edit(typed("ab"));
  run(change + kLoad + typed("form\r") + Presses{ch('Y')} + edit({kCtrlZ}) + kLeave);
  EXPECT_TRUE(asked_at(change.size() + 6, kLoadQuestion));
  EXPECT_EQ(model.current_file(), dir / "FORM.SCR");
  EXPECT_EQ(model.txtfield.records(),
            (std::vector<TxtField>{{2, 0, 5, "Name:"}, {5, 3, 3, "abc"}}));
}

// Save keeps the history: work saved can still be taken back, and that is a
// change from the saved layout.
TEST_F(UnsavedWorkTest, UndoReachesBackPastASave) {
  const Presses before_undo = edit(typed("ab")) + kSave + typed("s\r") + edit({kCtrlZ});
  run(before_undo + kLeave + Presses{ch('y')});
  EXPECT_TRUE(asked_at(before_undo.size() + 1, kLeaveQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 1, "a"}}));
  EXPECT_EQ(dir.read("s.SCR"), "txtfield(0,0,2,\"ab\")\r\nwindowsize(20,77)\r\n");
}

// A long mixed script taken back to its start: the layout is the loaded one
// record for record, and Save writes the loaded file's bytes.
TEST_F(UnsavedWorkTest, AllWorkTakenBackSavesTheLoadedBytes) {
  dir.write("FORM.SCR", kFile);
  const Presses work = Presses{kDown, kDown} + typed("Hi there") + Presses{kDel, kF8, kF7} +
                       Presses{kF5, kRight, kRight, kDown, kDown, kEsc} + typed("more") +
                       Presses{kF3, kDown, kF4, kEnter, kEnter, kRight, kEnter};
  const Presses undo_all(work.size(), kCtrlZ);
  run(kLoad + typed("form\r") + edit(work) + edit(undo_all) + kSave + Presses{kEnter} + kLeave);
  EXPECT_EQ(dir.read("FORM.SCR"), kFile);
  EXPECT_EQ(dir.read("FORM.bak"), kFile);
}

TEST_F(UnsavedWorkTest, TheRecoveryCopyHoldsTheLayoutAndTheNextStartSaysSo) {
  model.txtfield.append({1, 2, 3, "abc"});
  model.field.append({"Surname", FieldType::str, 4, 4, 6});
  const std::string before = records_of(model);
  dir.write("dd.dat", "untouched");
  ASSERT_TRUE(write_recovery_copy(model));
  EXPECT_EQ(dir.read("formdraw.sav"),
            "field(\"Surname\",str,4,4,6)\r\n"
            "txtfield(1,2,3,\"abc\")\r\n"
            "windowsize(20,77)\r\n");
  EXPECT_EQ(dir.read("dd.dat"), "untouched");
  EXPECT_EQ(records_of(model), before);

  model = LayoutModel();
  run(Presses{ch(' ')} + kLoad + typed("formdraw.sav\r") + kLeave);
  EXPECT_NE(at_press(0).row_text(9).find("Unsaved work was kept in"), std::string::npos);
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{1, 2, 3, "abc"}}));
}

}  // namespace
}  // namespace formdraw
