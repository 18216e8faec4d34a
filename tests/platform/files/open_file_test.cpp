/*
 * Checks reading by line with byte positions, writing and modifying in place, and the errors
 * raised on opening. lines_of() drives the reader to its end and pairs each line with its start,
 * which lets one comparison cover text, positions and line count. Files are prepared and read back
 * through TempDir, so the bytes on disk are compared exactly. The failure test separates opening
 * to read, which returns its error, from the other opens, which raise it.
 */
#include "platform/files/open_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "tests/platform/files/temp_dir.h"

namespace platform {
namespace {

using testing_files::TempDir;

struct Line {
  std::string text;
  int64_t position;  // where the line starts
  // The vectors of lines are compared with EXPECT_EQ, which needs equality on the element.
  bool operator==(const Line&) const = default;
};

std::vector<Line> lines_of(OpenFile& file) {
  std::vector<Line> lines;
  for (;;) {
    // Taken before read_line(), which moves the position on to the next line.
    int64_t position = file.file_position();
    std::string text;
    if (!file.read_line(&text)) break;
    lines.push_back({text, position});
  }
  return lines;
}

TEST(OpenFileTest, ReadsLinesWithTheirStartPositions) {
  struct Case {
    std::string bytes;
    std::vector<Line> lines;
    int64_t cr_lf;
  };
  // Positions count bytes on disk, line ends included. In "a\r\nbc\nd" the second line starts at 1
  // + 2 = 3 and the third at 3 + 2 + 1 = 6, and one of the two line ends is CR LF. A last line
  // without a line end still counts as a line.
  const std::vector<Case> cases = {
      {"", {}, 0},
      {"a\r\nbc\r\n", {{"a", 0}, {"bc", 3}}, 2},
      {"a\nbc\n", {{"a", 0}, {"bc", 2}}, 0},
      {"a\r\nbc\nd", {{"a", 0}, {"bc", 3}, {"d", 6}}, 1},
      {"a\r\n\r\n", {{"a", 0}, {"", 3}}, 2},
      {"a\rb\r\n", {{"a\rb", 0}}, 1},  // a lone CR stays in the line
      {"a\r\nb\x1A"
       "c\r\n",
       {{"a", 0}, {"b", 3}},
       1},  // Ctrl-Z ends the file
      {"\x1A"
       "a\r\n",
       {},
       0},
      {std::string("n\0l\n", 4), {{std::string("n\0l", 3), 0}}, 0},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    tmp.write("f", c.bytes);
    OpenFile file = OpenFile::open_read(tmp / "f").value();
    EXPECT_EQ(lines_of(file), c.lines) << c.bytes;
    // Holds in the Ctrl-Z rows too, although bytes remain after it in the file.
    EXPECT_TRUE(file.at_end_of_file());
    EXPECT_EQ(file.cr_lf_line_ends(), c.cr_lf) << c.bytes;
    file.close_file();
  }
}

TEST(OpenFileTest, LinesLongerThanTheBufferAndManyLines) {
  TempDir tmp;
  std::string long_line(200000, 'x');
  std::string bytes = "short\r\n" + long_line + "\r\n";
  for (int i = 0; i < 30000; ++i) bytes += "line" + std::to_string(i) + "\n";
  tmp.write("f", bytes);
  OpenFile file = OpenFile::open_read(tmp / "f").value();
  std::vector<Line> lines = lines_of(file);
  ASSERT_EQ(lines.size(), 30002u);
  EXPECT_EQ(lines[1].text, long_line);
  EXPECT_EQ(lines[2], (Line{"line0", 7 + 200002}));
  EXPECT_EQ(lines.back().text, "line29999");
  // The last line, "line29999\n", is 10 bytes long.
  EXPECT_EQ(lines.back().position, static_cast<int64_t>(bytes.size() - 10));
  // Every line whole, those that straddle two reads included.
  for (int i = 0; i < 30000; ++i) ASSERT_EQ(lines[i + 2].text, "line" + std::to_string(i)) << i;
}

TEST(OpenFileTest, AtEndOfFileLooksAheadWithoutTakingALine) {
  TempDir tmp;
  tmp.write("f", "a\r\n");
  OpenFile file = OpenFile::open_read(tmp / "f").value();
  // Asked before the first read: the look ahead may fill a buffer but must leave "a" for
  // read_line() to return.
  EXPECT_FALSE(file.at_end_of_file());
  std::string line;
  ASSERT_TRUE(file.read_line(&line));
  EXPECT_EQ(line, "a");
  EXPECT_TRUE(file.at_end_of_file());
  EXPECT_FALSE(file.read_line(&line));
}

TEST(OpenFileTest, WritingCreatesOrTruncatesAndModifyKeepsTheRest) {
  TempDir tmp;
  tmp.write("f", "old contents that are long");
  OpenFile out = OpenFile::open_write(tmp / "F");  // the existing file, letter case ignored
  out.write_text("one");
  out.new_line();
  out.close_file();
  EXPECT_EQ(tmp.read("f"), "one\r\n");
  EXPECT_FALSE(tmp.exists("F"));

  OpenFile modify = OpenFile::open_modify(tmp / "f");
  std::string line;
  ASSERT_TRUE(modify.read_line(&line));
  // The text lands right behind the line just read, at byte 5 after "one\r\n", even if the reader
  // has already fetched more of the file than that line.
  modify.write_text("two");
  modify.close_file();
  EXPECT_EQ(tmp.read("f"), "one\r\ntwo");

  OpenFile fresh = OpenFile::open_write(tmp / "New.Txt");
  fresh.close_file();
  EXPECT_TRUE(tmp.exists("New.Txt"));  // new files get the name as given
}

TEST(OpenFileTest, FailuresToOpenAreAnsweredOrRaisedAsDosErrors) {
  TempDir tmp;
  // Two names that differ only in case, which takes a case-sensitive file system. "AB" matches one
  // exactly and opens; "Ab" matches both only loosely, so neither is chosen.
  tmp.write("AB", "");
  tmp.write("ab", "");
  // Opening to read answers with the error; value() and the other opens
  // raise it.
  auto answered = [](const std::string& name) {
    Result<OpenFile> file = OpenFile::open_read(name);
    return file ? 0 : file.error().code();
  };
  auto raised = [](const std::function<void()>& open) {
    try {
      open();
    } catch (const platform_error& e) {
      return e.code();
    }
    return 0;
  };
  struct Case {
    int code;  // 0: opened
    int expected;
  };
  // The opens run while this table is built, so every row already holds the code it got. The loop
  // below reports rows by index because they carry no name.
  const std::vector<Case> cases = {
      {answered(tmp / "missing"), 7002},
      {answered(tmp / "nodir/missing"), 7003},
      {answered(tmp / "Ab"), kAmbiguousFileName},
      {answered(tmp / "AB"), 0},
      {raised([&] { OpenFile::open_read(tmp / "missing").value(); }), 7002},
      {raised([&] { OpenFile::open_modify(tmp / "missing"); }), 7002},
      {raised([&] { OpenFile::open_write(tmp / "nodir/new"); }), 7003},
      {raised([&] { OpenFile::open_write(tmp.path()); }), 7005},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].code, cases[i].expected) << "case " << i;
}

}  // namespace
}  // namespace platform
