// Unsaved work through the program's own menu: the questions before leaving
// and before loading another layout, undo back to the saved layout, and the
// recovery copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "formdraw/app/formdraw_actions.h"
#include "formdraw/app/recovery_copy.h"
#include "formdraw/files/layout_writer.h"
#include "platform/records/record_text.h"
#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

const std::string kLoad = "L";
const std::string kSave = "S";
const std::string kLeave = "{Esc}";
// The editor on the first entry, and out of it through the paste-box and
// import/export questions (Esc keeps them unanswered).
std::string edit(const std::string& keys) { return "{Enter}" + keys + "{F10}{Esc}{Esc}"; }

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
  const std::string change = edit("ab");
  run(change + kLeave + "n" + kLeave + "Y");
  EXPECT_TRUE(asked_at(test_support::parse_keys(change).size() + 1, kLeaveQuestion));
  EXPECT_TRUE(asked_at(test_support::parse_keys(change).size() + 3, kLeaveQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 2, "ab"}}));
  // After N the menu is back, and the question is gone from its screen.
  EXPECT_EQ(at_press(test_support::parse_keys(change).size() + 2).row_text(9).substr(31, 17),
            "Screen definition");
  EXPECT_FALSE(asked_at(test_support::parse_keys(change).size() + 2, kLeaveQuestion));
}

TEST_F(UnsavedWorkTest, NothingIsAskedWhenNothingDiffersFromTheLastSaveOrLoad) {
  struct Case {
    const char* name;
    std::string before_leaving;
  };
  const Case cases[] = {
      {"a new run", {}},
      {"work taken back", edit("ab{^Z}{^Z}")},
      {"work saved", edit("ab") + kSave + "s\r"},
      {"a layout loaded", edit("ab") + kLoad + "form\ry"},
      {"a field stretched and given up", edit("{Down}{Down}{F4}{Enter}{Enter}{Right}{Esc}")},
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
  const std::string change = edit("ab");
  run(change + kLoad + "form\rx" + kLoad + "gone\rk" + kLeave + "y");
  EXPECT_TRUE(asked_at(test_support::parse_keys(change).size() + 6, kLoadQuestion));
  // Any key but Y keeps the layout and the current file; so does a name that
  // cannot be opened, without a question.
  EXPECT_FALSE(asked_at(test_support::parse_keys(change).size() + 12, kLoadQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 2, "ab"}}));
  EXPECT_EQ(model.current_file(), "mine.SCR");
}

TEST_F(UnsavedWorkTest, LoadAnsweredYReplacesTheLayoutAndStartsAFreshHistory) {
  dir.write("FORM.SCR", kFile);
  const std::string change = edit("ab");
  run(change + kLoad + "form\rY" + edit("{^Z}") + kLeave);
  EXPECT_TRUE(asked_at(test_support::parse_keys(change).size() + 6, kLoadQuestion));
  EXPECT_EQ(model.current_file(), dir / "FORM.SCR");
  EXPECT_EQ(model.txtfield.records(),
            (std::vector<TxtField>{{2, 0, 5, "Name:"}, {5, 3, 3, "abc"}}));
}

// Save keeps the history: work saved can still be taken back, and that is a
// change from the saved layout.
TEST_F(UnsavedWorkTest, UndoReachesBackPastASave) {
  const std::string before_undo = edit("ab") + kSave + "s\r" + edit("{^Z}");
  run(before_undo + kLeave + "y");
  EXPECT_TRUE(asked_at(test_support::parse_keys(before_undo).size() + 1, kLeaveQuestion));
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{0, 0, 1, "a"}}));
  EXPECT_EQ(dir.read("s.SCR"), "txtfield(0,0,2,\"ab\")\r\nwindowsize(20,77)\r\n");
}

// A long mixed script taken back to its start: the layout is the loaded one
// record for record, and Save writes the loaded file's bytes.
TEST_F(UnsavedWorkTest, AllWorkTakenBackSavesTheLoadedBytes) {
  dir.write("FORM.SCR", kFile);
  const std::string work =
      "{Down}{Down}Hi there{Del}{F8}{F7}{F5}{Right}{Right}{Down}{Down}{Esc}"
      "more{F3}{Down}{F4}{Enter}{Enter}{Right}{Enter}";
  const std::string undo_all = test_support::repeat("{^Z}", test_support::parse_keys(work).size());
  run(kLoad + "form\r" + edit(work) + edit(undo_all) + kSave + "{Enter}" + kLeave);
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
  run(" " + kLoad + "formdraw.sav\r" + kLeave);
  EXPECT_NE(at_press(0).row_text(9).find("Unsaved work was kept in"), std::string::npos);
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{1, 2, 3, "abc"}}));
}

TEST_F(UnsavedWorkTest, ARecoveryCopyNeverReplacesAnotherAndTheStartNamesTheNewestThree) {
  struct stat st {};
  for (int i = 0; i < 5; ++i) {
    model.txtfield.append({i, 0, 1, "x"});
    ASSERT_TRUE(write_recovery_copy(model));
    // The copies' times apart, newest last.
    const std::string name = i == 0 ? "formdraw.sav" : "formdraw-" + std::to_string(i) + ".sav";
    const struct timespec times[2] = {{1000 + i, 0}, {1000 + i, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0) << name;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a new layout's copy is the user's own";
  }
  EXPECT_EQ(dir.read("formdraw.sav"), "txtfield(0,0,1,\"x\")\r\nwindowsize(20,77)\r\n");
  EXPECT_EQ(dir.read("formdraw-4.sav").size(), 5 * 21 + 19);  // each copy the layout of its time

  run(" " + kLeave);
  const platform::Screen& start = at_press(0);
  EXPECT_NE(start.row_text(9).find("Unsaved work was kept in"), std::string::npos);
  EXPECT_NE(start.row_text(10).find(" formdraw-4.sav "), std::string::npos) << start.row_text(10);
  EXPECT_NE(start.row_text(11).find(" formdraw-3.sav "), std::string::npos) << start.row_text(11);
  EXPECT_NE(start.row_text(12).find(" formdraw-2.sav "), std::string::npos) << start.row_text(12);
  EXPECT_NE(start.row_text(13).find(" and 2 more "), std::string::npos) << start.row_text(13);
}

TEST_F(UnsavedWorkTest, ARecoveryCopyTakesTheModeOfTheLayoutFile) {
  dir.write("mine.scr", "txtfield(0,0,1,\"x\")\r\n");
  ASSERT_EQ(chmod((dir / "mine.scr").c_str(), 0640), 0);
  model.set_current_file_on_disk(dir / "mine.scr");
  ASSERT_TRUE(write_recovery_copy(model));
  struct stat st {};
  ASSERT_EQ(stat("formdraw.sav", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace formdraw
