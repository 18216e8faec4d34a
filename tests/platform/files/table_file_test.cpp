/*
 * Checks that records saved as a text table, one to a line, load back equal, and that bad input or
 * a failed save does no harm. settings() is the vocabulary a loaded line is checked against, and
 * misc() builds a record that fits it. Saving accepts either finished records or a function that
 * puts them one by one.
 */
#include "platform/files/table_file.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::TempDir;

const Vocabulary& settings() {
  static const Vocabulary v = {
      {"miscell_vars",
       {integer_field(), integer_field(), integer_field(), text_field(), text_field(),
        text_field()}},
      {"flag", {}},
  };
  return v;
}

// The six values must match the field types in settings() in number and order, or loading would
// refuse the line.
Record misc(int key, std::string dir) {
  return {"miscell_vars",
          {Value::integer(key), Value::integer(78), Value::integer(1), Value::text(std::move(dir)),
           Value::text("ANN"), Value::text("")}};
}

TEST(TableFileTest, SavedTablesLoadBackWithCrLfLines) {
  TempDir tmp;
  std::vector<Record> records = {misc(1, "c:\\mail\\"), Record{"flag", {}}, misc(2, "two\nlines")};
  save_table_file(tmp / "vq-misc.cfg", records);
  // A line feed inside a text is written as backslash and n, and backslashes are doubled. Without
  // that, "two\nlines" would break its record over two lines.
  EXPECT_EQ(tmp.read("vq-misc.cfg"),
            "miscell_vars(1,78,1,\"c:\\\\mail\\\\\",\"ANN\",\"\")\r\n"
            "flag\r\n"
            "miscell_vars(2,78,1,\"two\\nlines\",\"ANN\",\"\")\r\n");
  EXPECT_EQ(load_table_file(tmp / "VQ-MISC.CFG", settings()), records);
}

TEST(TableFileTest, BlankLinesArePassedOverAndOtherLinesMustBeRecords) {
  TempDir tmp;
  // Blanks after the bracket and the commas are allowed, and so is a line of blanks alone. The
  // last line ends in a bare line feed.
  tmp.write("ok.cfg", "\r\nflag\r\n  \t\r\nmiscell_vars( 1, 78, 1,\"d\",\"u\",\"p\")\n");
  EXPECT_EQ(load_table_file(tmp / "ok.cfg", settings()).size(), 2u);

  // The third line has two of the six fields, so the error names the file with ":3".
  tmp.write("bad.cfg", "flag\r\nflag\r\nmiscell_vars(1,78)\r\nflag\r\n");
  try {
    load_table_file(tmp / "bad.cfg", settings());
    // Without this, a load that raised nothing would pass.
    ADD_FAILURE() << "loaded";
  } catch (const platform_error& e) {
    EXPECT_EQ(e.code(), kTableFileSyntax);
    EXPECT_EQ(e.detail(), tmp / "bad.cfg:3");
  }
  try {
    load_table_file(tmp / "missing.cfg", settings());
    ADD_FAILURE() << "loaded";
  } catch (const platform_error& e) {
    EXPECT_EQ(e.code(), 7002);
  }
}

TEST(TableFileTest, AFailingFillLeavesTheOldFile) {
  TempDir tmp;
  save_table_file(tmp / "t", {misc(1, "old")});
  std::string before = tmp.read("t");
  // One record has already been put when the fill throws, so the old table survives only if the
  // new one is built apart from it.
  EXPECT_THROW(save_table_file(tmp / "t",
                               [](TableFileWriter& out) {
                                 out.put(misc(1, "new"));
                                 throw platform_error(7039);
                               }),
               platform_error);
  EXPECT_EQ(tmp.read("t"), before);
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"t"}));
}

}  // namespace
}  // namespace platform
