// Load screen layout and Edit layout definition file through the program's
// own menu actions: the main menu, the file-name dialog, the load check and
// the text editor, driven by keys over real files.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "formdraw/files/layout_check.h"
#include "formdraw/model/layout_model.h"
#include "platform/files/file_ops.h"
#include "platform/records/record_text.h"
#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

const std::string kLoad = "L";  // the entries by their capitals
const std::string kEdit = "E";
const std::string kDefine = "D";
const std::string kLeave = "{Esc}";  // the program ends

// The editor's rows on the 25-row screen with its key-help line.
constexpr int kTitleRow = 0;
constexpr int kFirstTextRow = 1;
constexpr int kStatusRow = 23;

const std::string kName = "field(\"Surname\",str,2,10,5)\r\n";
const std::string kLabel = "txtfield(2,0,5,\"Name:\")\r\n";
const std::string kBadSize = "windowsize(20 77)\r\n";
const std::string kPos = "windowpos(1,0)\r\n";

// The model's records, one line each, of the tables named (all when none).
std::string records_of(const LayoutModel& model, const std::set<std::string>& tables = {}) {
  std::string out;
  model.for_each_record([&](const platform::Record& r) {
    if (tables.empty() || tables.count(r.table) != 0) out += platform::write_record(r) + "\n";
  });
  return out;
}

// The nine tables a layout file fills.
std::string layout_of(const LayoutModel& model) {
  return records_of(model, {"field", "field_act", "txtfield", "value", "windowsize", "windowpos",
                            "pastebox", "separator", "notes_format"});
}

class LoadFlowTest : public FormdrawFlowTest {
 protected:
  // A model holding a layout of its own, which a load must replace.
  void fill_model() {
    model.field.append({"Old", FieldType::int_, 7, 7, 3});
    model.txtfield.append({7, 0, 3, "old"});
    model.windowpos.append({3, 3});
  }
};

TEST_F(LoadFlowTest, ACleanFileReplacesTheLayout) {
  fill_model();
  dir.write("L.SCR", kName + kLabel + "windowsize(10,40)\r\n" + kPos);
  run(kLoad + "l\r" + kLeave);
  EXPECT_EQ(layout_of(model),
            "field(\"Surname\",str,2,10,5)\n"
            "txtfield(2,0,5,\"Name:\")\n"
            "windowsize(10,40)\n"
            "windowpos(1,0)\n");
  EXPECT_EQ(model.current_file(), dir / "L.SCR");
  EXPECT_EQ(records_of(model, {"dblineno", "continue"}), "dblineno(4)\n");
  // Insert mode, the view origin and the editor cursor are not the file's.
  EXPECT_EQ(records_of(model, {"insmode", "windowstart", "mycursord"}),
            "windowstart(0,0)\nmycursord(0,0)\ninsmode\n");
}

TEST_F(LoadFlowTest, ABadThirdLineOpensTheEditorAtItsStartWithTheMessage) {
  fill_model();
  const std::string file = kName + kLabel + kBadSize + kPos;
  dir.write("L.SCR", file);
  // Esc leaves the unchanged text at once: the load ends there.
  run(kLoad + "l\r{Esc}" + kLeave);
  const platform::Screen& editor = at_press(3);
  const std::string title = editor.row_text(kTitleRow);
  EXPECT_NE(title.find("screen definition"), std::string::npos) << title;
  EXPECT_NE(title.find(dir / "L.SCR"), std::string::npos) << title;
  const size_t message = title.find("Syntax error in line");
  ASSERT_NE(message, std::string::npos) << title;
  EXPECT_EQ(editor.at(kTitleRow, static_cast<int>(message)).attr, 0x4F);  // highlighted
  EXPECT_EQ(editor.row_text(kFirstTextRow + 2).substr(0, 17), "windowsize(20 77)");
  EXPECT_EQ(editor.cursor_row, kFirstTextRow + 2);
  EXPECT_EQ(editor.cursor_col, 0);
  EXPECT_EQ(editor.row_text(kStatusRow).substr(0, 17), " Line 3/5  Col 1 ");

  // Not accepted: lines 1 and 2 stay loaded, the file is as it was.
  EXPECT_EQ(layout_of(model),
            "field(\"Surname\",str,2,10,5)\n"
            "txtfield(2,0,5,\"Name:\")\n");
  EXPECT_EQ(records_of(model, {"dblineno", "continue"}), "dblineno(3)\n");
  EXPECT_EQ(dir.read("L.SCR"), file);
}

TEST_F(LoadFlowTest, AFileChosenFromTheListKeepsTheEditorsKeyHelpLine) {
  dir.write("L.SCR", kName + kLabel + kBadSize + kPos);
  // An empty name lists the files; "l" finds L.SCR. The chooser shows no key
  // help; the correction editor that follows does.
  run(kLoad + "{Enter}l{Enter}{Esc}" + kLeave);
  EXPECT_EQ(at_press(2).row_text(24), std::string(80, ' '));
  EXPECT_NE(at_press(4).row_text(kTitleRow).find("Syntax error in line"), std::string::npos);
  EXPECT_NE(at_press(4).row_text(24).find("F10:Accept"), std::string::npos);
  EXPECT_EQ(model.current_file(), dir / "L.SCR");
}

TEST_F(LoadFlowTest, AnAcceptedCorrectionIsWrittenAndReadAgainFromTheFirstLine) {
  dir.write("L.SCR", kName + kLabel + kBadSize + kPos);
  // The bad line deleted and typed again, right, before the line after it.
  const std::string mend = "{^Y}windowsize(20,77)\r{F10}";
  run(kLoad + "l\r" + mend + kLeave);
  EXPECT_EQ(dir.read("L.SCR"), kName + kLabel + "windowsize(20,77)\r\n" + kPos);
  // The records of the first pass are not kept twice.
  EXPECT_EQ(layout_of(model),
            "field(\"Surname\",str,2,10,5)\n"
            "txtfield(2,0,5,\"Name:\")\n"
            "windowsize(20,77)\n"
            "windowpos(1,0)\n");
  EXPECT_EQ(records_of(model, {"dblineno", "continue"}), "dblineno(4)\n");
}

TEST_F(LoadFlowTest, EachCheckMessageOpensTheEditorOnItsLine) {
  struct Case {
    const char* name;
    std::string file;
    std::string message;
    int line;  // from 1
  };
  const std::vector<Case> cases = {
      {"empty file", "", kSyntaxErrorMessage, 1},
      {"an empty line after the last record", kPos + "\r\n", kSyntaxErrorMessage, 2},
      {"a name used twice", kName + kPos + "field(\"Surname\",int,9,0,2)\r\n",
       kFieldnameDefinedMessage, 3},
      {"touching fields", kName + "field(\"Telex\",str,2,15,3)\r\n",
       "This field overlaps with Surname", 2},
      {"overlapping texts", kLabel + "txtfield(2,4,2,\"ab\")\r\n", kOverlappingTextsMessage, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("L.SCR", c.file);
    run(kLoad + "l\r{Esc}" + kLeave);
    const platform::Screen& editor = at_press(3);
    EXPECT_NE(editor.row_text(kTitleRow).find(c.message), std::string::npos);
    EXPECT_EQ(editor.cursor_row, kFirstTextRow + c.line - 1);
    EXPECT_EQ(editor.cursor_col, 0);
    EXPECT_EQ(dir.read("L.SCR"), c.file);
  }
}

TEST_F(LoadFlowTest, AnEmptyLastLineMendedWithBackspaceLoads) {
  dir.write("L.SCR", kPos + "\r\n");
  run(kLoad + "l\r{Bs}{F10}" + kLeave);
  EXPECT_EQ(dir.read("L.SCR"), kPos);
  EXPECT_EQ(layout_of(model), "windowpos(1,0)\n");
  EXPECT_EQ(records_of(model, {"dblineno", "continue"}), "dblineno(1)\n");
}

TEST_F(LoadFlowTest, GivingUpTheFileQuestionChangesNothing) {
  fill_model();
  model.set_current_file("before.SCR");
  const std::string before = records_of(model);
  run(kLoad + "{Esc}" + kLeave);
  EXPECT_EQ(records_of(model), before);
}

TEST_F(LoadFlowTest, ATypoAtLoadIsAFileErrorThatKeepsTheWork) {
  fill_model();
  model.set_current_file("before.SCR");
  const std::string before = records_of(model);
  dir.write("good.SCR", kPos);
  run(kLoad + "goood\rx" + kLeave);
  int said = -1;
  for (int r = 0; r < 25; ++r) {
    if (at_press(7).row_text(r).find(">> File error") != std::string::npos) said = r;
  }
  ASSERT_NE(said, -1);
  EXPECT_EQ(at_press(7).row_text(said + 1).substr(0, 70),
            (dir / "goood.SCR: no such file").append(70, ' ').substr(0, 70));
  EXPECT_EQ(records_of(model), before);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"good.SCR"});
  EXPECT_EQ(dir.read("good.SCR"), kPos);
}

// Files may grow to `bytes` while it lives: a write beyond fails as on a full
// disk (EFBIG rather than a signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_;
  sighandler_t old_handler_;
};

TEST_F(LoadFlowTest, ACorrectionThatCannotBeWrittenGoesBackToTheEditedText) {
  const std::string file = kName + kBadSize;
  dir.write("L.SCR", file);
  {
    FileSizeLimit limit(8);
    // F10 fails to write; the editor is back on the edited text saying why,
    // and Esc then ends the load.
    run(kLoad + "l\r{^Y}windowsize(1,1)\r{F10}{Esc}" + kLeave);
  }
  const platform::Screen& again = at_press(21);
  EXPECT_NE(again.row_text(kTitleRow).find(">> File error: "), std::string::npos);
  EXPECT_NE(again.row_text(kTitleRow).find("L.SCR: disk full"), std::string::npos);
  EXPECT_EQ(again.row_text(kFirstTextRow + 1).substr(0, 16), "windowsize(1,1) ");
  EXPECT_EQ(dir.read("L.SCR"), file);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"L.SCR"});  // no temporary file left
  EXPECT_EQ(layout_of(model), "field(\"Surname\",str,2,10,5)\n");
}

TEST_F(LoadFlowTest, EditWritesTheAcceptedTextUnderTheSecondNameOnly) {
  fill_model();
  model.set_current_file("current.SCR");
  const std::string before = records_of(model);
  const std::string file = kName + kBadSize;
  dir.write("A.SCR", file);
  // A line added at the end; the second question offers A, "b" replaces it.
  // The text is not checked: the bad line is kept.
  run(kEdit + "a\r{^End}windowpos(4,4){F10}b\r" + kLeave);
  EXPECT_EQ(at_press(3).cursor_row, kFirstTextRow);  // the editor starts at the text's start
  EXPECT_EQ(at_press(3).cursor_col, 0);
  EXPECT_EQ(at_press(3).row_text(kTitleRow).find("New file"), std::string::npos);
  // The first name offered, as the file is spelt, in the second question.
  EXPECT_NE(at_press(19).row_text(11).find("File name (.SCR): /tmp/files-test-"),
            std::string::npos);
  EXPECT_EQ(dir.read("A.SCR"), file);
  EXPECT_EQ(dir.read("b.SCR"), file + "windowpos(4,4)");
  EXPECT_FALSE(dir.exists("dd.dat"));
  EXPECT_EQ(records_of(model), before);
}

TEST_F(LoadFlowTest, EditUnderTheSameNameReplacesTheFile) {
  dir.write("A.SCR", kPos);
  run(kEdit + "a\rwindowsize(5,5)\r{F10}{Enter}" + kLeave);
  EXPECT_EQ(dir.read("A.SCR"), "windowsize(5,5)\r\n" + kPos);
  // As Save writes: the old file is kept as its backup.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.SCR", "A.bak"}));
  EXPECT_EQ(dir.read("A.bak"), kPos);
}

TEST_F(LoadFlowTest, EditGivenUpAtAnyStepWritesNothing) {
  struct Case {
    const char* name;
    std::string presses;
  };
  const std::vector<Case> cases = {
      {"first question", kEdit + "{Esc}" + kLeave},
      // Nothing changed: Esc leaves the editor at once, and the second
      // question is not asked (the next Esc leaves the program).
      {"editor", kEdit + "a\r{Esc}" + kLeave},
      {"editor after a change", kEdit + "a\rxyz{Esc}y" + kLeave},
      {"second question", kEdit + "a\rxyz{F10}{Esc}" + kLeave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("A.SCR", kPos);
    run(c.presses);
    EXPECT_EQ(dir.read("A.SCR"), kPos);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"A.SCR"});
  }
}

TEST_F(LoadFlowTest, EditOfAMissingFileStartsOnAnEmptyText) {
  run(kEdit + "new\rwindowsize(3,3){F10}{Enter}" + kLeave);
  EXPECT_NE(at_press(5).row_text(kTitleRow).find("New file"), std::string::npos);
  EXPECT_EQ(at_press(5).row_text(kFirstTextRow).substr(0, 5), std::string(5, ' '));
  // Written under the name offered, which matches new.SCR up to letter case.
  EXPECT_EQ(platform::read_file_text("new.SCR").value(), "windowsize(3,3)");
  EXPECT_EQ(dir.names().size(), 1u);
}

TEST_F(LoadFlowTest, EditThatCannotBeWrittenGoesBackToTheEditor) {
  dir.write("A.SCR", kPos);
  {
    FileSizeLimit limit(8);
    run(kEdit + "a\rwindowsize(3,3)\r{F10}{Enter}{Esc}" + kLeave);
  }
  const platform::Screen& again = at_press(21);
  EXPECT_NE(again.row_text(kTitleRow).find(">> File error: "), std::string::npos);
  EXPECT_NE(again.row_text(kTitleRow).find("A.SCR: disk full"), std::string::npos);
  EXPECT_EQ(again.row_text(kFirstTextRow).substr(0, 15), "windowsize(3,3)");
  EXPECT_EQ(dir.read("A.SCR"), kPos);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"A.SCR"});
}

TEST_F(LoadFlowTest, F1InTheLayoutEditorShowsTheHelpFile) {
  dir.write("formdraw.hlp", "How to design a form.\r\n");
  // F1, Esc out of the viewer, F10; Esc in the paste-box and import/export
  // questions.
  run(kDefine + "{F1}{Esc}{F10}{Esc}{Esc}" + kLeave);
  const platform::Screen& help = at_press(2);
  EXPECT_NE(help.row_text(5).find("HELP"), std::string::npos);
  EXPECT_EQ(help.row_text(6).substr(6, 21), "How to design a form.");
  // Back in the editor with its status line.
  const platform::Screen& editor = at_press(3);
  EXPECT_EQ(editor.row_text(6).find("How to design"), std::string::npos);
  EXPECT_EQ(editor.row_text(24).substr(0, 6), "F1:Hlp");
}

}  // namespace
}  // namespace formdraw
