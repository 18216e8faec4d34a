/*
 * These tests drive the telephone, paste-box and import/export dialogs with scripted key presses
 * and check the records left in the LayoutModel and the screens seen on the way. A test builds a
 * fresh model, sets any starting records and hands run() the presses with a lambda that calls the
 * dialog. Afterwards it reads the model, and script->shown(), where entry i is the screen on which
 * press i was typed. An index into shown() therefore depends on the exact key string, so adding or
 * dropping a press shifts the later ones.
 */
#include "formdraw/app/setup_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formdraw/kit/window_numbers.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/formdraw/kit/scripted_screen_test.h"
#include "tests/support/key_script.h"

namespace formdraw {

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand in formdraw
// itself; lookup would not see them in the unnamed namespace below. The numbers print in the order
// of the initialisers, so PasteBox{5, 10, 1, 20} is row 5, column 10, height 1, width 20.
void PrintTo(const PasteBox& b, std::ostream* os) {
  *os << "pastebox(" << b.row << "," << b.col << "," << b.height << "," << b.width << ")";
}
// The offset comes first here and in the initialisers, although the dialog asks for the length
// first.
void PrintTo(const NotesFormat& n, std::ostream* os) {
  *os << "notes_format(" << n.offset << "," << n.length << ")";
}

namespace {

using test_support::repeat;

using platform::Screen;

// The search goes row by row, so a text that runs over two rows is not found.
bool shows(const Screen& s, const std::string& text) {
  for (int r = 0; r < platform::kScreenRows; ++r) {
    if (s.row_text(r).find(text) != std::string::npos) return true;
  }
  return false;
}

class SetupDialogsTest : public testing::ScriptedScreenTest {
 protected:
  // The editing window lies over the window that the base fixture already has, which makes the two
  // that run() counts. Its attribute 0x42 is what the area picker test expects just outside the
  // box.
  void SetUp() override {
    p.open_window({.number = kEditingWindow,
                   .screen_attr = 0x42,
                   .frame_attr = 0x17,
                   .title = "Editing screen layout",
                   .row = 1,
                   .height = 23,
                   .width = 80});
  }

  // Runs `dialog` on a fresh model with the key presses; the windows it
  // opened must all be gone afterwards and every press used.
  template <typename Dialog>
  void run(const char* name, std::string_view presses, Dialog&& dialog) {
    // The presses must be queued first, because the dialog reads them before it returns.
    press(presses);
    dialog();
    EXPECT_EQ(presses_left(), 0u) << name;
    EXPECT_EQ(p.current_window(), kEditingWindow) << name;
    EXPECT_EQ(p.windows().count(), 2) << name;
  }
};

// The presence of this record means that dialing is enabled. kOther stands for an unrelated value
// that must survive every choice.
const FieldValue kDialing{"Telephone", ""};
const FieldValue kOther{"FAX", "x"};

TEST_F(SetupDialogsTest, TelephoneDialingIsAskedOnlyWithATelephoneField) {
  struct Case {
    const char* name;
    bool telephone_field;
    std::vector<FieldValue> before;
    std::string presses;
    std::vector<FieldValue> after;
  };
  // Disable is lit first and Enable is the entry above it, hence {Up}{Enter}. Enabling removes an
  // existing dialing record and appends a new one, so {kDialing, kOther} becomes {kOther,
  // kDialing}; the comparison depends on that order.
  const Case cases[] = {
      {"no field: not asked, dialing removed", false, {kDialing, kOther, kDialing}, {}, {kOther}},
      {"Disable is offered first", true, {kOther, kDialing}, "{Enter}", {kOther}},
      {"Enable", true, {kOther}, "{Up}{Enter}", {kOther, kDialing}},
      {"Enable twice leaves one record",
       true,
       {kDialing, kOther},
       "{Up}{Enter}",
       {kOther, kDialing}},
      {"a hot letter chooses", true, {kDialing}, "d", {}},
      {"Esc changes nothing", true, {kDialing, kOther}, "{Up}{Esc}", {kDialing, kOther}},
  };
  for (const Case& c : cases) {
    LayoutModel model;
    if (c.telephone_field) model.field.append({"Telephone", FieldType::str, 3, 4, 12});
    for (const FieldValue& v : c.before) model.value.append(v);
    run(c.name, c.presses, [&] { telephone_setup(p, model); });
    EXPECT_EQ(model.value.records(), c.after) << c.name;
    // Without presses no menu was waiting for a key, so there is no entry 0 to look at.
    if (!c.presses.empty()) {
      const Screen& menu = script->shown()[0];
      EXPECT_TRUE(shows(menu, " \xAE\xAE\xAE Telephone Setup \xAF\xAF\xAF ")) << c.name;
      // Both entries fill 27 columns: the shorter Enable text is padded with one more blank to the
      // width of Disable.
      EXPECT_EQ(menu.row_text(6).substr(31, 27), " Enable telephone dialing  ") << c.name;
      EXPECT_EQ(menu.row_text(7).substr(31, 27), " Disable telephone dialing ") << c.name;
    }
  }
}

TEST_F(SetupDialogsTest, PasteBoxIsDefinedWithTheAreaPickerKeptOrRemoved) {
  const PasteBox present{3, 4, 2, 5};
  struct Case {
    const char* name;
    std::optional<PasteBox> before;
    std::string presses;
    std::optional<PasteBox> after;
  };
  // "Do not change" is lit first, with the defining entry above it and "NOT required" below.
  const std::string define = "{Up}{Enter}";
  // Arrows resize and the digit 6 stands for Shift+Right, which moves the box. From column 10 the
  // width stops at 70, since 10 + 70 = 80 is the screen's width, and the box then cannot move
  // right either. From {3, 4, 2, 5}, {Down} makes the height 3 and 6 makes the column 5.
  const Case cases[] = {
      {"a new box starts at 5,10 1x20", std::nullopt, define + "{Enter}", PasteBox{5, 10, 1, 20}},
      {"Right 60 times stops at width 70, and so does Shift+Right", std::nullopt,
       define + repeat("{Right}", 60) + "6{Enter}", PasteBox{5, 10, 1, 70}},
      {"Up at height 1 and Left at width 1 change nothing", PasteBox{5, 10, 1, 1},
       define + "{Up}{Left}{Enter}", PasteBox{5, 10, 1, 1}},
      {"a new box starts from the present one", present, define + "{Down}6{Enter}",
       PasteBox{3, 5, 3, 5}},
      {"Do not change is offered first", present, "{Enter}", present},
      {"Esc keeps the box", present, "{Esc}", present},
      {"NOT required removes it", present, "N", std::nullopt},
      {"NOT required without a box", std::nullopt, "{Down}{Enter}", std::nullopt},
  };
  for (const Case& c : cases) {
    LayoutModel model;
    if (c.before) model.pastebox.append(*c.before);
    run(c.name, c.presses, [&] { pastebox_setup(p, model); });
    std::optional<PasteBox> after;
    if (!model.pastebox.empty()) after = *model.pastebox.first();
    // first() alone would hide a second record left beside the new one.
    EXPECT_EQ(model.pastebox.size(), after ? 1u : 0u) << c.name;
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_TRUE(shows(script->shown()[0], " \xAE\xAE\xAE Paste buffer Setup \xAF\xAF\xAF "))
        << c.name;
  }
}

TEST_F(SetupDialogsTest, TheAreaPickerRunsUnderItsKeyHelp) {
  LayoutModel model;
  run("define", "{Up}{Enter}{Right}{Enter}", [&] { pastebox_setup(p, model); });
  // Presses 0 and 1 choose from the menu, so entry 2 is the picker before {Right} takes effect:
  // the box is still 20 wide and covers columns 10 to 29.
  const Screen& picking = script->shown()[2];
  const std::string help = pastebox_help_text();
  EXPECT_EQ(help,
            " PASTE: \x1B\x18\x19\x1A = Resize area, <Shift> & \x1B\x18\x19\x1A = move area, "
            "Enter (\x11\xD9) = Select.");
  EXPECT_EQ(picking.row_text(24), help + std::string(80 - help.size(), ' '));
  EXPECT_EQ(picking.at(24, 0).attr, 0x70);
  EXPECT_EQ(picking.at(5, 10).attr, 0x30);
  EXPECT_EQ(picking.at(5, 29).attr, 0x30);
  EXPECT_EQ(picking.at(5, 30).attr, 0x42);
  // Once the dialog has ended, the help no longer fills the bottom row.
  EXPECT_NE(p.screen().row_text(24), picking.row_text(24));
}

TEST_F(SetupDialogsTest, ImportExportAsksLengthOffsetAndSeparator) {
  const std::string yes = "{Up}{Enter}";
  const std::string accept3 = "{Enter}{Enter}{Enter}";
  struct Case {
    const char* name;
    std::optional<NotesFormat> notes_before;
    std::optional<std::string> separator_before;
    std::string presses;
    std::optional<NotesFormat> notes_after;
    std::optional<std::string> separator_after;
  };
  // The answers go in as length, offset, separator, but NotesFormat holds the offset first:
  // "12\r34\r" gives {34, 12}. Typing replaces the offered text, so 12 over an offered 40 is 12. A
  // bad number drops only the notes format and the separator is still stored, while Esc at any
  // prompt discards the earlier answers too.
  const Case cases[] = {
      {"No is offered first", std::nullopt, std::nullopt, "{Enter}", std::nullopt, std::nullopt},
      {"Esc at the question", NotesFormat{1, 2}, ",", "{Esc}", NotesFormat{1, 2}, ","},
      {"the offers without records", std::nullopt, std::nullopt, yes + accept3, NotesFormat{80, 40},
       "|"},
      {"the stored values are offered", NotesFormat{5, 7}, ",", yes + accept3, NotesFormat{5, 7},
       ","},
      {"new values", std::nullopt, std::nullopt, yes + "12\r34\r;\r", NotesFormat{34, 12}, ";"},
      {"blanks around numbers", std::nullopt, std::nullopt, yes + " 12 \r-3\r\r",
       NotesFormat{-3, 12}, "|"},
      {"a length that is not a number keeps the old notes format", NotesFormat{1, 2}, ",",
       yes + "4x\r\r#\r", NotesFormat{1, 2}, "#"},
      {"an offset that is not a number", std::nullopt, std::nullopt, yes + "\rab\r\r", std::nullopt,
       "|"},
      {"an empty separator is stored", std::nullopt, "|", yes + "{Enter}{Enter}{^Bs}{Enter}",
       NotesFormat{80, 40}, ""},
      {"Esc at the length", NotesFormat{1, 2}, ",", yes + "{Esc}", NotesFormat{1, 2}, ","},
      {"Esc at the offset", NotesFormat{1, 2}, ",", yes + "9\r{Esc}", NotesFormat{1, 2}, ","},
      {"Esc at the separator", NotesFormat{1, 2}, ",", yes + "9\r9\r{Esc}", NotesFormat{1, 2}, ","},
  };
  for (const Case& c : cases) {
    LayoutModel model;
    if (c.notes_before) model.notes_format.append(*c.notes_before);
    if (c.separator_before) model.separator.append({*c.separator_before});
    run(c.name, c.presses, [&] { import_export_setup(p, model, tables); });
    std::optional<NotesFormat> notes;
    if (!model.notes_format.empty()) notes = *model.notes_format.first();
    std::optional<std::string> separator;
    if (!model.separator.empty()) separator = model.separator.first()->text;
    EXPECT_EQ(notes, c.notes_after) << c.name;
    EXPECT_EQ(separator, c.separator_after) << c.name;
    // New values must replace the old record, not join it.
    EXPECT_LE(model.notes_format.size(), 1u) << c.name;
    EXPECT_LE(model.separator.size(), 1u) << c.name;
  }
}

TEST_F(SetupDialogsTest, ThePromptsStayOnTheScreenUntilTheSeparatorIsGiven) {
  LayoutModel model;
  run("all three", "{Up}{Enter}{Enter}{Enter}{Enter}",
      [&] { import_export_setup(p, model, tables); });
  // Presses 0 and 1 answer Yes, 2 accepts the length and 3 the offset, so press 4 is typed at the
  // separator.
  const Screen& asking = script->shown()[4];  // at the separator
  EXPECT_EQ(asking.row_text(3).substr(16, 22), "Enter Notes Length: 40");
  EXPECT_EQ(asking.row_text(6).substr(16, 22), "Enter Notes Offset: 80");
  EXPECT_EQ(asking.row_text(9).substr(16, 18), "Enter Separator: |");
  EXPECT_EQ(asking.at(2, 15).attr, 0x0C);
  EXPECT_EQ(asking.at(3, 16).attr, 0x0F);
  // This looks at the screen after the dialog, when the prompts must be gone.
  EXPECT_FALSE(shows(p.screen(), "Enter Notes"));
}

TEST_F(SetupDialogsTest, TheThreeDialogsRunInTheirOrder) {
  LayoutModel model;
  model.field.append({"Telephone", FieldType::str, 3, 4, 12});
  // The telephone menu takes {Up}{Enter}, and the other two dialogs take one {Enter} each on the
  // entry lit first, so they appear at entries 0, 2 and 3.
  run("all", "{Up}{Enter}{Enter}{Enter}", [&] { setup_dialogs(p, model, tables); });
  const auto& shown = script->shown();
  EXPECT_TRUE(shows(shown[0], "Telephone Setup"));
  EXPECT_TRUE(shows(shown[2], "Paste buffer Setup"));
  EXPECT_TRUE(shows(shown[3], "Define Import/Export Parameters?"));
  EXPECT_EQ(model.value.records(), std::vector{kDialing});
}

}  // namespace
}  // namespace formdraw
