// Save through the program's own menu actions: the main menu, the layout
// editor, the setup dialogs and the file-name dialog, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

constexpr Press kF4{0, 62};

using Presses = std::vector<Press>;

const Presses kDefine = {kEnter};  // the first entry is lit first
const Presses kSave = {ch('S')};   // "Save screen layout" by its capital
const Presses kLeave = {kEsc};     // the program ends

using SaveFlowTest = FormdrawFlowTest;

TEST_F(SaveFlowTest, TheDatabankFileOfANewRunWithOneField) {
  // The cursor to (2, 14); F4; "MCI_id" (offered first) and "string"; the
  // field stretched to 30 cells; F10; Esc in the paste-box and import/export
  // questions (no Telephone field: no telephone question); then Save. The
  // tables come in their fixed order, so windowsize is before tempfield.
  const Presses edit = Presses(2, kDown) + Presses(14, kRight) + Presses{kF4, kEnter, kEnter} +
                       Presses(29, kRight) + Presses{kEnter, kF10, kEsc, kEsc};
  run(kDefine + edit + kSave + typed("n\r") + kLeave);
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
  const Presses type_label = typed("Name");
  run(kSave + typed("form\r") + kDefine + type_label + Presses{kF10, kEsc, kEsc} + kSave +
      Presses{kEnter} + kLeave);
  EXPECT_EQ(dir.read("form.bak"), "windowsize(20,77)\r\n");
  EXPECT_EQ(dir.read("form.SCR"),
            "txtfield(0,0,4,\"Name\")\r\n"
            "windowsize(20,77)\r\n");
  EXPECT_EQ(model.current_file(), dir.path() + "/form.SCR");
}

}  // namespace
}  // namespace formdraw
