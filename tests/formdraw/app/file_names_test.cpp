// How file names meet real files: one table of folders and the names typed
// in them, each case run through opening, creating, the backup of a save,
// the chooser's listing and pick, and the name offered after a load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formdraw/app/save_layout.h"
#include "formdraw/files/layout_reader.h"
#include "formdraw/kit/file_name_dialog.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/name_charset.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/choose_file.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"
#include "tests/support/names_locale.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using platform::FileName;
using test_support::InDirectory;
using test_support::NamesLocale;
using test_support::TempDir;

// One record with its line end, so layout_line("low") is txtfield(0,0,3,"low") plus CR LF. The
// text is not escaped and must hold no quotes.
std::string layout_line(const std::string& text) {
  return "txtfield(0,0," + std::to_string(text.size()) + ",\"" + text + "\")\r\n";
}

// One row of the table, filled by position, so the order of the fields matters. The tests build a
// folder from files and use the other fields as the input and the expected results.
struct NameCase {
  const char* name;
  std::map<std::string, std::string> files;  // on-disk path in the folder -> bytes
  std::string typed;                         // code page 437, as typed in the folder
  // When set, it must be a key of files, because the tests look up its bytes there.
  std::optional<std::string> opened;         // the file whose bytes reading gets; none: refused
  std::string created;                       // the file a save under the name writes
  // When it is not empty, created must be a key of files: the backup is expected to hold that
  // file's old bytes.
  std::string backup;                        // its backup ("": none, the file was new)
  // Starts with the blank that the chooser puts before a name, and ends in a slash for a folder.
  std::string listed;                        // a chooser row of the folder (code page 437)
  std::string picked;                        // the path a pick of that row gives ("": a folder)
};

// Some literals are split after a hex escape because an escape takes in every hex digit that
// follows: without the split, "\x9F" before "e.scr" would be read as the single escape \x9Fe.
const std::vector<NameCase>& name_cases() {
  static const std::vector<NameCase> cases = {
      {"the exact spelling wins over a variant",
       {{"form.scr", layout_line("low")}, {"FORM.SCR", layout_line("up")}},
       "form.scr",
       "form.scr",
       "form.scr",
       "form.bak",
       " FORM.SCR",
       "FORM.SCR"},
      {"a single variant is the file",
       {{"Form.Scr", layout_line("one")}},
       "FORM.SCR",
       "Form.Scr",
       "Form.Scr",
       "Form.bak",
       " Form.Scr",
       "Form.Scr"},
      {"several variants: reading refuses, writing makes the name typed",
       {{"Dual.scr", layout_line("a")}, {"DUAL.SCR", layout_line("b")}},
       "dual.scr",
       std::nullopt,
       "dual.scr",
       "",
       " DUAL.SCR",
       "DUAL.SCR"},
      {"a UTF-8 name, typed in code page 437 and another case",
       {{"stra\xC3\x9F"
         "e.scr",
         layout_line("utf")}},
       "STRA\xE1"
       "E.SCR",
       "stra\xC3\x9F"
       "e.scr",
       "stra\xC3\x9F"
       "e.scr",
       "stra\xC3\x9F"
       "e.bak",
       " stra\xE1"
       "e.scr",
       "stra\xC3\x9F"
       "e.scr"},
      {"a character the code page lacks shows as a substitute and still names the file",
       {{"caf\xE2\x82\xAC.scr", layout_line("euro")}},
       "caf?.scr",
       "caf\xE2\x82\xAC.scr",
       "caf\xE2\x82\xAC.scr",
       "caf\xE2\x82\xAC.bak",
       " caf?.scr",
       "caf\xE2\x82\xAC.scr"},
      {"a name that is not valid UTF-8",
       {{"\xFF"
         "bad.scr",
         layout_line("bad")}},
       "?bad.scr",
       "\xFF"
       "bad.scr",
       "\xFF"
       "bad.scr",
       "\xFF"
       "bad.bak",
       " ?bad.scr",
       "\xFF"
       "bad.scr"},
      {"a backslash in a name on disk; typed, it separates folders",
       {{"a\\b.scr", layout_line("flat")}, {"a/b.scr", layout_line("nested")}},
       "a\\b.scr",
       "a/b.scr",
       "a/b.scr",
       "a/b.bak",
       " a\\b.scr",
       "a\\b.scr"},
      {"UTF-8 folders, typed in another case",
       {{"b\xC3\xA4r/Form.scr", layout_line("deep")}},
       "B\x84R\\form.scr",
       "b\xC3\xA4r/Form.scr",
       "b\xC3\xA4r/Form.scr",
       "b\xC3\xA4r/Form.bak",
       " b\x84r/",
       ""},
      {"a backup whose name has a variant leaves the variant alone",
       {{"a.scr", layout_line("mine")}, {"A.bak", layout_line("other")}},
       "a.scr",
       "a.scr",
       "a.scr",
       "a.bak",
       " A.bak",
       "A.bak"},
  };
  return cases;
}

// Every file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> files_in(const TempDir& dir) {
  // Keys have the same form as those of NameCase::files, relative to the folder. Comparing the
  // whole map therefore catches a missing file, an extra one and changed bytes alike.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    // Folders themselves are skipped; their files still appear, under paths such as a/b.scr.
    if (!e.is_regular_file()) continue;
    const std::string path = e.path().lexically_relative(dir.path()).string();
    files[path] = dir.read(path);
  }
  return files;
}

// Holds the locale as a member, so it is in place before each test body starts and is undone after
// it. The cases with UTF-8 names on disk count on a UTF-8 locale.
class FileNamesTest : public ::testing::Test {
 protected:
  NamesLocale locale{"C.UTF-8"};
};

// Reading must either give the bytes of the expected file or fail with kAmbiguousFileName; the
// name for writing is then checked in both situations.
TEST_F(FileNamesTest, OpeningAndCreating) {
  for (const NameCase& c : name_cases()) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that files of one case cannot act as spelling variants in the
    // next.
    TempDir dir;
    for (const auto& [path, bytes] : c.files) dir.write(path, bytes);
    // Typed names are relative, so they are looked up from here. Declared after dir, it is
    // destroyed first, before the folder object goes.
    InDirectory in(dir.path());
    try {
      const std::string text = platform::read_file_text(FileName(c.typed)).value();
      // Reached only when the read succeeded, so a case that should have been refused fails here.
      ASSERT_TRUE(c.opened);
      std::string expected = c.files.at(*c.opened);
      // Reading is expected to turn CR LF into LF. The file for "low" has 23 bytes, so index 21 is
      // the CR; this works because each file holds a single line.
      expected.erase(expected.size() - 2, 1);  // the CR of the line end
      EXPECT_EQ(text, expected);
    } catch (const platform::platform_error& e) {
      EXPECT_FALSE(c.opened) << e.what();
      EXPECT_EQ(e.code(), platform::kAmbiguousFileName);
    }
    // Outside the try block on purpose: a name too ambiguous to read still has a name for writing,
    // as dual.scr shows.
    EXPECT_EQ(platform::name_for_writing(FileName(c.typed)), c.created);
  }
}

// Saves over each case's folder and compares every file in it, so a variant that was renamed or
// overwritten shows up as well as a wrong backup.
TEST_F(FileNamesTest, ASaveKeepsTheBackupUnderTheExactNameAndTouchesNoOtherFile) {
  for (const NameCase& c : name_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [path, bytes] : c.files) dir.write(path, bytes);
    InDirectory in(dir.path());
    platform::ScriptedConsole console;
    platform::Platform p{console};
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
    LayoutModel model;
    model.txtfield.append({5, 5, 3, "new"});
    ASSERT_TRUE(save_layout(p, model, FileName(c.typed)));

    // Starts from the files as they were and applies only the changes a save may make. For
    // Form.Scr, Form.bak gets the old line and Form.Scr the new layout; in the last case A.bak
    // keeps its bytes while a.bak is added.
    std::map<std::string, std::string> expected = c.files;
    if (!c.backup.empty()) expected[c.backup] = c.files.at(c.created);
    // The model was given no window size, so the windowsize record is one that the save supplies.
    expected[c.created] = "txtfield(5,5,3,\"new\")\r\nwindowsize(20,77)\r\n";
    // The save also leaves this file in the folder. Its bytes are taken as found, so the
    // comparison does not judge them.
    expected["dd.dat"] = dir.read("dd.dat");
    EXPECT_EQ(files_in(dir), expected);
  }
}

// Checks the two sides of a chooser row: what is shown is code page 437 text, while a pick must
// return the name's bytes on disk, even where the row shows a substitute.
TEST_F(FileNamesTest, TheChooserListsNamesAsTheCodePageShowsThemAndPicksTheirBytes) {
  for (const NameCase& c : name_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [path, bytes] : c.files) dir.write(path, bytes);
    InDirectory in(dir.path());
    platform::ScriptedConsole console;
    platform::Platform p{console};
    p.open_window({.number = kMenuWindow,
                   .screen_attr = 0x17,
                   .frame_attr = 0x17,
                   .row = 13,
                   .col = 10,
                   .height = 10,
                   .width = 50});
    // The row's name typed finds it; Enter picks it (or goes into the
    // folder, which Esc leaves).
    const bool folder = c.picked.empty();
    // Drops the leading blank and, for a folder, the closing slash: " FORM.SCR" gives FORM.SCR,
    // and the five characters of the folder row give the three of its name.
    const std::string name = c.listed.substr(1, c.listed.size() - (folder ? 2 : 1));
    KeyScript script(console, name + (folder ? "{Enter}{Esc}" : "{Enter}"));
    std::string picked;
    const bool chosen = platform::choose_file(p, "", "*", &picked);
    std::vector<std::string> rows;
    // The window starts at row 13, column 10 and is 10 by 50 with its frame, which leaves rows 14
    // to 21 and 48 columns from column 11.
    for (int r = 14; r < 22; ++r) rows.push_back(script.shown()[0].row_text(r).substr(11, 48));
    // A row fills the whole inner width, so the expected text is padded to 48 characters and a
    // longer name that merely starts the same does not match.
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), c.listed + std::string(48 - c.listed.size(), ' ')),
        rows.end());
    // The script left the folder with Esc, so there is no picked path to compare.
    if (folder) continue;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(picked, c.picked);
  }
}

// Follows a name through a load and back into the file name question, where accepting the offer
// must lead to the same file. Refused cases are skipped, as they load nothing.
TEST_F(FileNamesTest, AfterALoadTheFileIsOfferedAsSpeltAndAcceptedItIsThatFile) {
  for (const NameCase& c : name_cases()) {
    if (!c.opened) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [path, bytes] : c.files) dir.write(path, bytes);
    InDirectory in(dir.path());
    LayoutModel model;
    // The folder's path is put in front, but the typed part keeps its own case and backslashes, so
    // it still has to be matched to the file on disk.
    ASSERT_TRUE(load_layout_file(model, FileName(dir.path() + "/" + c.typed),
                                 [](const LayoutProblem&) { return Correction::stop; }));
    const std::string path = dir / *c.opened;
    // current_file gives the name in its code page form, so it is compared with the converted
    // path, not with the bytes on disk.
    EXPECT_EQ(model.current_file(), platform::name_from_disk(path));

    platform::ScriptedConsole console;
    platform::Platform p{console};
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
    LineInputTables tables;
    // Enter alone accepts the offered name without editing it.
    KeyScript script(console, "{Enter}");
    std::optional<FileName> answer =
        ask_file_name(p, tables, 10, 10, 0x17, 0x17, "scr", model.current_file_name());
    ASSERT_TRUE(answer);
    // The accepted answer must still stand for the name on disk, not for typed text. For the euro
    // case the display holds a question mark, yet text() must give back the original UTF-8 bytes.
    EXPECT_TRUE(answer->is_on_disk());
    EXPECT_EQ(answer->text(), path);
    // Only the first 20 characters are compared, since the full path can be longer than the part
    // read from the screen; the screen shows the code page form.
    EXPECT_EQ(script.shown()[0].row_text(11).substr(29, 20),
              platform::name_from_disk(path).substr(0, 20));
  }
}

}  // namespace
}  // namespace formdraw
