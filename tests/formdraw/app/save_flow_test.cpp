// Save through the program's own menu actions: the main menu, the layout
// editor, the setup dialogs and the file-name dialog, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using test_support::repeat;

const std::string kDefine = "{Enter}";  // the first entry is lit first
const std::string kSave = "S";          // "Save screen layout" by its capital
const std::string kLeave = "{Esc}";     // the program ends

using SaveFlowTest = FormdrawFlowTest;

TEST_F(SaveFlowTest, TheDatabankFileOfANewRunWithOneField) {
  // The cursor to (2, 14); F4; "MCI_id" (offered first) and "string"; the
  // field stretched to 30 cells; F10; Esc in the paste-box and import/export
  // questions (no Telephone field: no telephone question); then Save. The
  // tables come in their fixed order, so windowsize is before tempfield.
  const std::string edit = repeat("{Down}", 2) + repeat("{Right}", 14) + "{F4}{Enter}{Enter}" +
                           repeat("{Right}", 29) + "{Enter}{F10}{Esc}{Esc}";
  run(kDefine + edit + kSave + "n\r" + kLeave);
  const std::string name = dir.path() + "/n.SCR";
  EXPECT_EQ(dir.read("dd.dat"),
            "windowsize(20,77)\r\n"
            "tempfield(\"MCI_id\",str,2,14,30)\r\n"
            "windowstart(0,0)\r\n"
            "mycursord(2,43)\r\n"
            "types(1,int,\"integer\")\r\n"
            "types(2,real,\"real\")\r\n"
            "types(3,str,\"string\")\r\n"
            "filename(\"" +
                name +
                "\")\r\n"
                "insmode\r\n");
  EXPECT_EQ(dir.read("n.SCR"),
            "field(\"MCI_id\",str,2,14,30)\r\n"
            "windowsize(20,77)\r\n"
            "txtfield(0,60,8,\"Databank\")\r\n");
}

TEST_F(SaveFlowTest, TheSecondSaveOffersTheFirstNameAndKeepsTheFirstVersion) {
  const std::string type_label = "Name";
  run(kSave + "form\r" + kDefine + type_label + "{F10}{Esc}{Esc}" + kSave + "{Enter}" + kLeave);
  EXPECT_EQ(dir.read("form.bak"), "windowsize(20,77)\r\n");
  EXPECT_EQ(dir.read("form.SCR"),
            "txtfield(0,0,4,\"Name\")\r\n"
            "windowsize(20,77)\r\n");
  EXPECT_EQ(model.current_file(), dir.path() + "/form.SCR");
}

TEST_F(SaveFlowTest, ResavingALoadedFileWritesThatFileAndItsOwnBackupOnly) {
  // A.SCR with its backup A.bak, and a.scr beside them: load a.scr, save it
  // again under the name offered. Only a.scr and its own a.bak change.
  const std::string big = "txtfield(1,1,3,\"BIG\")\r\nwindowsize(20,77)\r\n";
  const std::string big_backup = "txtfield(1,1,3,\"OLD\")\r\nwindowsize(20,77)\r\n";
  const std::string small = "txtfield(2,2,5,\"small\")\r\nwindowsize(20,77)\r\n";
  dir.write("A.SCR", big);
  dir.write("A.bak", big_backup);
  dir.write("a.scr", small);
  run("La.scr\r" + kSave + "{Enter}" + kLeave);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.SCR", "A.bak", "a.bak", "a.scr", "dd.dat"}));
  EXPECT_EQ(dir.read("A.SCR"), big);
  EXPECT_EQ(dir.read("A.bak"), big_backup);
  EXPECT_EQ(dir.read("a.scr"), small);
  EXPECT_EQ(dir.read("a.bak"), small);
  EXPECT_NE(dir.read("dd.dat").find("filename(\"" + dir.path() + "/a.scr\")"), std::string::npos);
}

TEST_F(SaveFlowTest, ANameThatSeveralFilesMatchIsRefusedAtLoadAndCreatedAtSave) {
  dir.write("DUAL.SCR", "txtfield(0,0,1,\"D\")\r\n");
  dir.write("Dual.scr", "txtfield(0,0,1,\"d\")\r\n");
  model.txtfield.append({3, 3, 4, "mine"});
  run("Ldual\rx" + kSave + "dual\r" + kLeave);
  int said = -1;
  for (int r = 0; r < 25; ++r) {
    if (at_press(6).row_text(r).find(">> File error") != std::string::npos) said = r;
  }
  ASSERT_NE(said, -1);
  EXPECT_NE(at_press(6).row_text(said + 1).find("/dual.SCR: several files match"),
            std::string::npos);
  EXPECT_EQ(dir.read("DUAL.SCR"), "txtfield(0,0,1,\"D\")\r\n");
  EXPECT_EQ(dir.read("Dual.scr"), "txtfield(0,0,1,\"d\")\r\n");
  EXPECT_EQ(dir.read("dual.SCR"), "txtfield(3,3,4,\"mine\")\r\nwindowsize(20,77)\r\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"DUAL.SCR", "Dual.scr", "dd.dat", "dual.SCR"}));
}

}  // namespace
}  // namespace formdraw
