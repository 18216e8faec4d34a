/*
 * Runs wildcard searches over a small scratch tree and compares the whole outcome of each as one
 * string. found() opens a search, reads it to its end, closes it and writes every entry as
 * name/attribute, so a table row checks the spelling on disk, the order and the attribute bits
 * together. A search that matches nothing gives "none", not an empty string.
 */
#include "platform/files/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

std::string found(std::string_view pattern, int attribute) {
  std::optional<DirSearch> search = dir_open(pattern, attribute);
  if (!search) return "none";
  std::string out;
  DirEntry e;
  while (search->next(&e)) out += e.name + "/" + std::to_string(e.attribute) + " ";
  dir_close(*search);
  // The closed search has to answer false, not go on reading a directory it has given up.
  EXPECT_FALSE(search->next(&e));
  return out;
}

TEST(DirSearchTest, MasksAttributesAndSingleNames) {
  TempDir tmp;
  tmp.write("forms/A.SCR", "12345");
  tmp.write("forms/b.scr", "");
  tmp.write("forms/c.txt", "");
  tmp.write("forms/.hidden.scr", "");
  tmp.write("forms/Sub.scr/x", "");
  // Taking away write permission adds the read-only bit: b.scr shows as 32 + 1 = 33.
  chmod((tmp / "forms/b.scr").c_str(), 0444);
  struct Case {
    std::string pattern;
    int attribute;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {tmp / "FORMS/*.SCR", 0, "A.SCR/32 b.scr/33 "},
      {tmp / "forms\\*.scr", kAttrDirectory, "A.SCR/32 Sub.scr/16 b.scr/33 "},
      {tmp / "forms/*.scr", kAttrHidden, ".hidden.scr/34 A.SCR/32 b.scr/33 "},
      {tmp / "forms/?.*", 0, "A.SCR/32 b.scr/33 c.txt/32 "},
      {tmp / "forms/*.bak", 0, "none"},
      {tmp / "missing/*.*", 0, "none"},
      // A name without wildcards: does that entry exist?
      {tmp / "FORMS", kAttrDirectory, "forms/16 "},
      {tmp / "FORMS/", kAttrDirectory, "forms/16 "},
      {tmp / "FORMS", 0, "none"},
      {tmp / "forms/a.scr", 0, "A.SCR/32 "},
      {tmp / "nothing", kAttrDirectory, "none"},
      {"/", kAttrDirectory, "//16 "},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.pattern, c.attribute), c.expected) << c.pattern;
  // A single name leaves one entry, and its size is that of "12345", 5 bytes.
  EXPECT_EQ(dir_open(tmp / "forms/A.SCR", 0)->entries()[0].size, 5);

  InDirectory in(tmp / "forms");
  EXPECT_EQ(found("*.txt", 0), "c.txt/32 ");
  EXPECT_EQ(found(".", kAttrDirectory), "forms/16 ");
}

}  // namespace
}  // namespace platform
