#include "formdraw/kit/file_name_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formdraw/kit/window_numbers.h"
#include "platform/files/name_charset.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "platform/text/strings.h"
#include "tests/formdraw/kit/scripted_screen_test.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using platform::Screen;
using test_support::InDirectory;
using test_support::TempDir;

// The prompt at row 10, column 10: its text starts at screen row 11, column 11.
std::string prompt_line(const Screen& s) { return s.row_text(11).substr(11, 38); }

class FileNameDialogTest : public testing::ScriptedScreenTest {
 protected:
  void SetUp() override {
    dir.write("a.scr", "a");
    dir.write("b.SCR", "b");
    dir.write("c.txt", "c");
    dir.write("notes", "n");
    dir.write("Forms/layout.scr", "l");
  }

  // The answer as "disk:PATH" for a path on disk, else the name typed.
  std::optional<std::string> ask(std::string_view presses, const platform::FileName& default_name) {
    press(presses);
    std::optional<platform::FileName> name =
        ask_file_name(p, tables, 10, 10, 0x17, 0x17, "scr", default_name);
    EXPECT_EQ(presses_left(), 0u);
    EXPECT_EQ(p.windows().count(), 1);
    if (!name) return std::nullopt;
    return (name->is_on_disk() ? "disk:" : "") + name->text();
  }

  TempDir dir;
  InDirectory in_dir{dir.path()};
};

TEST_F(FileNameDialogTest, TypedNamesGetTheExtensionAndTheFullPath) {
  struct Case {
    const char* name;
    const char* default_name;
    std::string presses;
    std::optional<std::string> expected;  // under the directory
  };
  const Case cases[] = {
      {"a name without extension", "", "layout\r", "/layout.SCR"},
      {"a name with its own extension", "", "layout.txt\r", "/layout.txt"},
      {"the default accepted as it is spelt", "new", "{Enter}", "/new.SCR"},
      {"a typed character replaces the default", "old", "n\r", "/n.SCR"},
      {"a typed name keeps the letter case typed", "", "A.SCR\r", "/A.SCR"},
      {"and so does its directory", "", "FORMS/LAYOUT\r", "/FORMS/LAYOUT.SCR"},
      {"backslashes separate folders", "", "forms\\New\r", "/forms/New.SCR"},
      {"dots are resolved", "", "forms/../x\r", "/x.SCR"},
      {"Esc cancels", "old", "abc{Esc}", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> expected;
    if (c.expected) expected = dir.path() + *c.expected;
    EXPECT_EQ(ask(c.presses, c.default_name), expected) << c.name;
  }
}

TEST_F(FileNameDialogTest, AFileOnDiskIsOfferedAsSpeltAndAcceptedAsItIs) {
  // No extension and a name the code page spells differently: accepted as
  // offered, it is still exactly that file.
  const std::string saved = dir.path() + "/Forms/la\xC3\xBF";  // "laÿ"
  EXPECT_EQ(ask("{Enter}", platform::FileName::on_disk(saved)), "disk:" + saved);
  EXPECT_EQ(prompt_line(script->shown()[0]).substr(0, 18), "File name (.SCR): ");
  const std::string offered = platform::name_from_disk(saved);
  EXPECT_EQ(prompt_line(script->shown()[0]).substr(18, 20), offered.substr(0, 20));
  // Edited, it is a typed name again.
  EXPECT_EQ(ask("{End}\bx\r", platform::FileName::on_disk(saved)),
            offered.substr(0, offered.size() - 1) + "x.SCR");
}

TEST_F(FileNameDialogTest, AnEmptyAnswerOrAWildcardBrowses) {
  struct Case {
    const char* name;
    std::string presses;
    std::string expected;
    size_t browse_at;                 // the first key the chooser reads
    std::vector<std::string> listed;  // the browse window's first rows
  };
  const Case cases[] = {
      {"an empty answer lists *.scr",
       "{Enter}b{Enter}",
       "/b.SCR",
       1,
       {" ../", " Forms/", " a.scr", " b.SCR", ""}},
      {"a wildcard answer is the mask",
       "*.TXT\rc{Enter}",
       "/c.txt",
       6,
       {" ../", " Forms/", " c.txt", ""}},
      {"a chosen file in a subdirectory",
       "{Enter}f{Enter}l{Enter}",
       "/Forms/layout.scr",
       1,
       {" ../", " Forms/", " a.scr", " b.SCR", ""}},
      {"a chosen name without extension gets one",
       "n*\r{Down}{Down}{Enter}",
       "/notes.SCR",
       3,
       {" ../", " Forms/", " notes", ""}},
  };
  for (const Case& c : cases) {
    p.key_help_line(true);
    EXPECT_EQ(ask(c.presses, ""), "disk:" + dir.path() + c.expected) << c.name;
    // The browse window: three rows below the prompt, 10 by 50.
    const Screen& browsing = script->shown()[c.browse_at];
    EXPECT_EQ(browsing.at(13, 10).ch, 0xDA) << c.name;
    EXPECT_EQ(browsing.at(22, 59).ch, 0xD9) << c.name;
    for (size_t i = 0; i < c.listed.size(); ++i) {
      EXPECT_EQ(browsing.row_text(14 + i).substr(11, 48),
                c.listed[i] + std::string(48 - c.listed[i].size(), ' '))
          << c.name << " row " << i;
    }
    // Off while browsing, and back afterwards for the editors that follow.
    EXPECT_EQ(browsing.row_text(24), std::string(80, ' ')) << c.name;
    EXPECT_TRUE(p.key_help_line_on()) << c.name;
    // The prompt stays on the screen above the chooser.
    EXPECT_EQ(prompt_line(browsing).substr(0, 18), "File name (.SCR): ") << c.name;
  }
}

TEST_F(FileNameDialogTest, LeavingTheChooserAsksAgainWithTheDefaultNotTheWildcard) {
  EXPECT_EQ(ask("*.bak\r{Esc}{Enter}", "form"), dir.path() + "/form.SCR");
  const Screen& again = script->shown()[7];
  EXPECT_EQ(prompt_line(again), "File name (.SCR): form                ");
  EXPECT_EQ(again.at(13, 10).ch, ' ');  // the browse window is gone
}

}  // namespace
}  // namespace formdraw
