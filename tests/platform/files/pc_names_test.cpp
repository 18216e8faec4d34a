/*
 * Checks the handling of PC-style names on a file system that tells letter case apart: splitting
 * and replacing extensions, matching masks, and finding the on-disk spelling of a name. The first
 * two tests work on text alone. The others create files in a TempDir, since full_path,
 * find_existing and resolve_name depend on what exists there.
 */
#include "platform/files/pc_names.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

TEST(PcNamesTest, SplitAndSetExtensions) {
  struct Case {
    std::string name, base, ext, with_bak;
  };
  // Only a dot in the last part of the path counts, so the one in LAY.V2 is left alone. A dot that
  // starts the name, as in .profile, begins no extension, and the bare dot of "FORM." is dropped
  // before a new extension is added.
  const std::vector<Case> cases = {
      {"FORM.SCR", "FORM", "SCR", "FORM.bak"},
      {"FORM", "FORM", "", "FORM.bak"},
      {"C:\\LAY.V2\\FORM", "C:\\LAY.V2\\FORM", "", "C:\\LAY.V2\\FORM.bak"},
      {"../dir.d/form.a.b", "../dir.d/form.a", "b", "../dir.d/form.a.bak"},
      {"..\\FORM.SCR", "..\\FORM", "SCR", "..\\FORM.bak"},
      {"/home/ann/.profile", "/home/ann/.profile", "", "/home/ann/.profile.bak"},
      {"FORM.", "FORM", "", "FORM.bak"},
  };
  for (const Case& c : cases) {
    NameAndExt split = split_ext(c.name);
    EXPECT_EQ(split.name, c.base) << c.name;
    EXPECT_EQ(split.ext, c.ext) << c.name;
    EXPECT_EQ(set_ext(c.name, "bak"), c.with_bak) << c.name;
    EXPECT_EQ(set_ext(c.name, ".bak"), c.with_bak) << c.name;
  }
  // An empty extension takes the dot away as well.
  EXPECT_EQ(set_ext("FORM.SCR", ""), "FORM");
}

TEST(PcNamesTest, MasksMatchWithoutRegardToCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  // A mask ending in ".*" also accepts a name with no dot, so "FORM.*" matches FORM but not FORMS.
  // The last mask can fail only for want of a b; a matcher that tried every split between its
  // stars would take far too long.
  const std::vector<Case> cases = {
      {"*.scr", "LAYOUT.SCR", true},
      {"*.SCR", "layout.scr", true},
      {"*.scr", "layout.scrx", false},
      {"*.*", "README", true},
      {"*", "a.b.c", true},
      {"FORM.*", "FORM", true},
      {"FORM.*", "FORM.SCR", true},
      {"FORM.*", "FORMS", false},
      {"?orm.scr", "Form.scr", true},
      {"?orm.scr", "orm.scr", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"layout.scr", "LAYOUT.SCR", true},
      {"*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask_matches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
  }
}

TEST(PcNamesTest, FullPathGivesTheOnDiskSpellingOfWhatExists) {
  TempDir tmp;
  tmp.write("forms/layout.scr", "x");
  tmp.write("forms/Sub Dir/deep.scr", "y");
  struct Case {
    std::string given, expected;
  };
  // Parts that exist take their spelling from the disk and the rest stays as given: FORMS/NEW.SCR
  // becomes forms/NEW.SCR. Backslashes count as separators, and a drive prefix such as "C:" is
  // dropped.
  const std::vector<Case> cases = {
      {tmp / "FORMS/LAYOUT.SCR", tmp / "forms/layout.scr"},
      {tmp / "FORMS/NEW.SCR", tmp / "forms/NEW.SCR"},
      {tmp / "Forms\\SUB DIR\\Deep.Scr", tmp / "forms/Sub Dir/deep.scr"},
      {tmp / "NOWHERE/LAYOUT.SCR", tmp / "NOWHERE/LAYOUT.SCR"},
      {tmp / "forms/./x/../LAYOUT.SCR", tmp / "forms/layout.scr"},
      {tmp / "forms/../../" + std::filesystem::path(tmp.path()).filename().string() + "/FORMS",
       tmp / "forms"},
      {"C:" + tmp / "FORMS", tmp / "forms"},
  };
  for (const Case& c : cases) EXPECT_EQ(full_path(c.given), c.expected) << c.given;

  InDirectory in(tmp / "forms");
  EXPECT_EQ(full_path("LAYOUT.SCR"), tmp / "forms/layout.scr");
  EXPECT_EQ(full_path("..\\FORMS\\layout.scr"), tmp / "forms/layout.scr");
  EXPECT_EQ(full_path(""), tmp / "forms");
}

TEST(PcNamesTest, AnExactNameWinsOverACaseVariant) {
  TempDir tmp;
  tmp.write("Form.scr", "1");
  // Needs a file system that keeps both spellings apart; elsewhere this write would replace the
  // first file.
  tmp.write("FORM.SCR", "2");
  EXPECT_EQ(find_existing(tmp / "FORM.SCR"), tmp / "FORM.SCR");
  EXPECT_EQ(find_existing(tmp / "Form.scr"), tmp / "Form.scr");
  // Neither exact and two variants: ambiguous, so found for neither.
  EXPECT_FALSE(find_existing(tmp / "form.scr"));
  EXPECT_TRUE(resolve_name(tmp / "form.scr").ambiguous);
  EXPECT_FALSE(find_existing(tmp / "form.bak"));
  EXPECT_EQ(name_for_writing(tmp / "new.SCR"), tmp / "new.SCR");
}

}  // namespace
}  // namespace platform
