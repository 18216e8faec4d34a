/*
 * Writes small layout files into a temporary directory, loads them into a LayoutModel, and checks
 * both the problems reported and the tables left behind. Each problem goes to a callback whose
 * answer makes the load stop, skip the line or read the file again from its start. The helper
 * load() gives one fixed answer and collects the reports; tests that watch or change the model or
 * the file during a correction call load_layout_file themselves. The line counter dblineno is
 * shared between the load and the callback.
 */
#include "formdraw/files/layout_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formdraw/files/layout_check.h"
#include "platform/files/file_ops.h"
#include "tests/platform/files/temp_dir.h"

namespace formdraw {
namespace {

using testing_files::TempDir;

// One problem as the callback received it. Lines count from 0, and cursor is the offset of the
// line's first character with CR LF counted once: after a first line of 27 characters and CR LF,
// the second line is at 28, not 29.
struct Seen {
  std::string message;
  int line;
  int64_t cursor;
  bool operator==(const Seen&) const = default;
};

// Lets gtest print a failed comparison as message, line and offset instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.message << ", " << s.line << ", " << s.cursor << "}";
}

// Loads the bytes as a layout file, recording each problem and answering it.
std::vector<Seen> load(LayoutModel& model, const TempDir& tmp, const std::string& bytes,
                       Correction answer = Correction::stop) {
  // The same name is written again on each call, so one TempDir serves a whole list of cases.
  tmp.write("L.SCR", bytes);
  std::vector<Seen> seen;
  // A load that stops at a problem still returns true, so the outcome has to be read from the
  // collected reports; the missing file in the last test is what gives false.
  EXPECT_TRUE(load_layout_file(model, tmp / "L.SCR", [&](const LayoutProblem& p) {
    seen.push_back({p.message, p.line, p.cursor});
    return answer;
  }));
  // The flag must be empty however the load ended, after a stop as well as after a skip.
  EXPECT_TRUE(model.continue_flag.empty());
  return seen;
}

// The load stops at the first problem in these cases, so problems holds one entry at most.
struct LoadCase {
  std::string name;
  std::string bytes;
  std::vector<Seen> problems;
};

// An empty file, an empty line and a lone Ctrl-Z are syntax errors like any other bad line, so a
// layout needs at least one record to load without a report.
TEST(LayoutReaderTest, TheLoadCheckReportsTheFirstProblem) {
  // The two lines are also the measure for the offsets below: a problem after s is at 28, after t
  // at 25, and after both at 53.
  const std::string s = "field(\"Surname\",str,2,10,5)\r\n";  // cells 10 to 14, 29 bytes
  const std::string t = "txtfield(2,10,5,\"hello\")\r\n";     // 26 bytes
  // Fields need a free cell between them, texts may touch: beside cells 10 to 14 a field at column
  // 15 clashes and one at 16 passes, while a text at 15 passes. A text is checked with its written
  // length but stored with its real one. Written as 3 with eight characters it covers 10 to 17, so
  // a text at 17 clashes; written as 8 with one character it covers cell 10 alone, and a text at
  // 11 passes.
  const std::vector<LoadCase> cases = {
      {"clean", s + t + "windowsize(20,77)\r\n", {}},
      {"no line end at the end", s + "windowsize(20,77)", {}},
      {"same name twice",
       s + "field(\"Surname\",str,5,0,1)\r\n",
       {{kFieldnameDefinedMessage, 1, 28}}},
      {"touching fields",
       s + "field(\"Telex\",str,2,15,3)\r\n",
       {{"This field overlaps with Surname", 1, 28}}},
      {"one free cell", s + "field(\"Telex\",str,2,16,3)\r\n", {}},
      {"overlap from the left",
       s + "field(\"Telex\",str,2,0,10)\r\n",
       {{"This field overlaps with Surname", 1, 28}}},
      {"fields of other rows", s + "field(\"Telex\",str,3,10,5)\r\n", {}},
      {"touching texts", t + "txtfield(2,15,1,\"x\")\r\n", {}},
      {"overlapping texts", t + "txtfield(2,14,1,\"x\")\r\n", {{kOverlappingTextsMessage, 1, 25}}},
      {"text before a text",
       t + "txtfield(2,5,6,\"abcdef\")\r\n",
       {{kOverlappingTextsMessage, 1, 25}}},
      {"field over text", t + s, {}},
      {"text length from the text",
       "txtfield(2,10,3,\"12345678\")\r\ntxtfield(2,17,1,\"x\")\r\n",
       {{kOverlappingTextsMessage, 1, 28}}},
      {"written length checks", "txtfield(2,10,8,\"a\")\r\ntxtfield(2,11,1,\"x\")\r\n", {}},
      {"bad third line",
       s + t + "windowsize(20 77)\r\nwindowpos(1,0)\r\n",
       {{kSyntaxErrorMessage, 2, 53}}},
      {"empty file", "", {{kSyntaxErrorMessage, 0, 0}}},
      {"empty last line", s + "\r\n", {{kSyntaxErrorMessage, 1, 28}}},
      {"unknown kind", "windowsise(20,77)\r\n", {{kSyntaxErrorMessage, 0, 0}}},
      {"bad field type", "field(\"a\",char,1,1,1)\r\n", {{kSyntaxErrorMessage, 0, 0}}},
      {"LF line ends",
       "windowsize(1,1)\nwindowpos(1,1)\nbad\n",
       {{kSyntaxErrorMessage, 2, 31}}},  // its offset in the file's text
      {"Ctrl-Z ends the file",
       s + "\x1A"
           "junk",
       {}},
      {"a name with escapes twice",
       "field(\"a\\\"b\",str,0,0,1)\r\nfield(\"a\\\"b\",str,1,0,1)\r\n",
       {{kFieldnameDefinedMessage, 1, 24}}},
      {"a name and the same name escaped",
       "field(\"a\\\\b\",str,0,0,1)\r\nfield(\"a\\b\",str,1,0,1)\r\n",
       {{kFieldnameDefinedMessage, 1, 24}}},
      {"an unended last line keeps its CR",
       s + "windowsize(20,77)\r",
       {{kSyntaxErrorMessage, 1, 28}}},
      {"only a Ctrl-Z", "\x1A", {{kSyntaxErrorMessage, 0, 0}}},
      {"negative and empty are stored",
       "field(\"a\",str,-1,-5,0)\r\ntxtfield(0,0,0,\"\")\r\ntxtfield(0,0,0,\"\")\r\n",
       {}},
  };
  TempDir tmp;
  for (const LoadCase& c : cases) {
    LayoutModel model;
    EXPECT_EQ(load(model, tmp, c.bytes), c.problems) << c.name;
  }
}

TEST(LayoutReaderTest, StoredRecordsAndLineCount) {
  TempDir tmp;
  LayoutModel model;
  // Old layout records, an emptied insmode and a moved cursor show what a load clears and what it
  // leaves alone.
  model.field.append({"old", FieldType::str, 0, 0, 1});
  model.txtfield.append({0, 0, 1, "o"});
  model.insmode.remove_all();
  model.mycursord.replace({4, 4});
  std::vector<Seen> seen = load(model, tmp,
                                "txtfield(2,10,3,\"12345678\")\r\n"
                                "windowsize(5,6)\r\n"
                                "windowsize(7,8)\r\n"
                                "types(4,int,\"more\")\r\n"
                                "field(\"MCI_id\",real,0,60,3)\r\n");
  EXPECT_TRUE(seen.empty());
  // The written length 3 gives way to the eight characters of the text, and the old text is gone.
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{2, 10, 8, "12345678"}}));
  EXPECT_EQ(model.field.records(), (std::vector<Field>{{"MCI_id", FieldType::real, 0, 60, 3}}));
  // A second windowsize line is added after the first and does not replace it.
  EXPECT_EQ(model.windowsize.records(), (std::vector<WindowSize>{{5, 6}, {7, 8}}));
  // The three types of a new model stay, and the one in the file joins them.
  EXPECT_EQ(model.types.size(), 4u);
  EXPECT_EQ(model.dblineno.records(), (std::vector<LineCount>{{5}}));
  EXPECT_EQ(model.current_file(), tmp / "L.SCR");
  // Tables outside the layout stay as they were.
  EXPECT_TRUE(model.insmode.empty());
  EXPECT_EQ(model.mycursord.records(), (std::vector<RowCol>{{4, 4}}));

  // A file without windowsize leaves that table empty.
  LayoutModel other;
  EXPECT_TRUE(load(other, tmp, "windowpos(1,0)\r\n").empty());
  EXPECT_TRUE(other.windowsize.empty());
}

TEST(LayoutReaderTest, AStoppedLoadKeepsTheLinesBeforeTheProblem) {
  TempDir tmp;
  LayoutModel model;
  std::vector<Seen> seen =
      load(model, tmp, "windowsize(1,2)\r\nwindowpos(3,4)\r\nwindowpos(\r\nseparator(\"|\")\r\n");
  // The first line takes 16 characters and the second 15, each with one for its line end, so the
  // third starts at 31.
  EXPECT_EQ(seen, (std::vector<Seen>{{kSyntaxErrorMessage, 2, 31}}));
  EXPECT_EQ(model.windowsize.size(), 1u);
  EXPECT_EQ(model.windowpos.size(), 1u);
  EXPECT_TRUE(model.separator.empty());
  EXPECT_EQ(model.dblineno.records(), (std::vector<LineCount>{{3}}));
}

// A problem in a line of one kind stops the lines of every kind after it:
// nothing of a later line is stored, whatever its kind.
TEST(LayoutReaderTest, AProblemStopsTheLaterLinesOfEveryKind) {
  // The line is the one reported; the three sizes are what the tables hold after the stop.
  struct StopCase {
    std::string name;
    std::string bytes;
    int line;
    size_t fields, texts, windowsizes;
  };
  const std::vector<StopCase> cases = {
      {"a field's name again",
       "field(\"a\",str,0,0,1)\r\ntxtfield(1,0,1,\"x\")\r\nfield(\"a\",str,2,0,1)\r\n"
       "txtfield(3,0,1,\"y\")\r\nwindowsize(1,1)\r\nfield(\"b\",str,4,0,1)\r\n",
       2, 1, 1, 0},
      {"overlapping texts",
       "txtfield(0,0,5,\"hello\")\r\nfield(\"a\",str,1,0,1)\r\ntxtfield(0,2,1,\"x\")\r\n"
       "field(\"b\",str,2,0,1)\r\ntxtfield(5,0,1,\"y\")\r\nwindowsize(1,1)\r\n",
       2, 1, 1, 0},
      {"a bad line among good ones",
       "field(\"a\",str,0,0,1)\r\ntxtfield(1,0,1,\"x\")\r\nwindowsize(\r\n"
       "field(\"b\",str,2,0,1)\r\ntxtfield(3,0,1,\"y\")\r\nwindowsize(1,1)\r\n",
       2, 1, 1, 0},
      {"fields and texts pass the bad line",
       "windowsize(1,1)\r\nbad\r\nfield(\"a\",str,0,0,1)\r\ntxtfield(1,0,1,\"x\")\r\n", 1, 0, 0, 1},
  };
  for (const StopCase& c : cases) {
    TempDir tmp;
    LayoutModel model;
    std::vector<Seen> seen = load(model, tmp, c.bytes);
    // Fatal, because the next check reads seen[0], which an empty list does not have.
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].line, c.line) << c.name;
    EXPECT_EQ(model.field.size(), c.fields) << c.name;
    EXPECT_EQ(model.txtfield.size(), c.texts) << c.name;
    EXPECT_EQ(model.windowsize.size(), c.windowsizes) << c.name;
  }
}

TEST(LayoutReaderTest, SkippingReportsEveryProblemLine) {
  TempDir tmp;
  LayoutModel model;
  std::vector<Seen> seen = load(model, tmp,
                                "field(\"a\",str,0,0,5)\r\n"
                                "field(\"a\",str,1,0,5)\r\n"
                                "oops\r\n"
                                "field(\"b\",str,0,3,5)\r\n"
                                "field(\"b\",str,0,7,5)\r\n"
                                "\r\n",
                                Correction::skip);
  EXPECT_EQ(seen, (std::vector<Seen>{{kFieldnameDefinedMessage, 1, 21},
                                     {kSyntaxErrorMessage, 2, 42},
                                     {"This field overlaps with a", 3, 47},
                                     {kSyntaxErrorMessage, 5, 89}}));
  EXPECT_EQ(model.field.size(), 2u);
}

// A problem far into the file stops the load with exactly the lines before
// it stored, or is skipped with every later line stored once, in order.
TEST(LayoutReaderTest, AProblemFarIntoTheFileStopsOrIsSkippedAtItsLine) {
  // Each field has a row of its own, equal to its line number, so nothing but the repeated name
  // can clash and the row of a stored field tells which line it came from.
  std::string bytes;
  std::vector<int64_t> cursors;
  for (int i = 0; i < 60; ++i) {
    // Every line end counts one character (lines 0 to 39 end in CR LF).
    cursors.push_back(static_cast<int64_t>(bytes.size()) - std::min(i, 40));
    // Line 40 names the field of line 0 again; lines after it end in LF alone.
    int name = i == 40 ? 0 : i;
    bytes += "field(\"F" + std::to_string(name) + "\",str," + std::to_string(i) + ",0,5)" +
             (i >= 40 ? "\n" : "\r\n");
  }
  for (Correction answer : {Correction::stop, Correction::skip}) {
    TempDir tmp;
    LayoutModel model;
    std::vector<Seen> seen = load(model, tmp, bytes, answer);
    EXPECT_EQ(seen, (std::vector<Seen>{{kFieldnameDefinedMessage, 40, cursors[40]}}));
    std::vector<Field> fields = model.field.records();
    ASSERT_EQ(fields.size(), answer == Correction::stop ? 40u : 59u);
    for (size_t i = 0; i < fields.size(); ++i) {
      int line = static_cast<int>(i < 40 ? i : i + 1);
      EXPECT_EQ(fields[i].row, line);
    }
    // Stopped, the count includes the line at fault and is 41; skipped, it covers the whole file.
    EXPECT_EQ(model.dblineno.records(),
              (std::vector<LineCount>{{answer == Correction::stop ? 41 : 60}}));
  }
}

// dblineno is the loop's own counter: while a correction runs it holds N + 1
// for the line N at fault, and the loop counts on from whatever the
// correction leaves there.
TEST(LayoutReaderTest, TheCorrectionSeesTheLineCountAndMayChangeIt) {
  TempDir tmp;
  tmp.write("L.SCR", "bad\r\nwindowsize(1,2)\r\nbad\r\nbad\r\nwindowpos(0,0)\r\n");
  LayoutModel model;
  std::vector<int> lines;
  std::vector<int> counts;
  ASSERT_TRUE(load_layout_file(model, tmp / "L.SCR", [&](const LayoutProblem& p) {
    lines.push_back(p.line);
    counts.push_back(model.dblineno.first()->line);
    if (p.line == 2) model.dblineno.replace({40});
    return Correction::skip;
  }));
  // Reported numbers come from the counter, not from the place in the file: the third bad line is
  // the fourth of the file but is reported as 40. It raises the count to 41, and the good line
  // after it to 42.
  EXPECT_EQ(lines, (std::vector<int>{0, 2, 40}));
  EXPECT_EQ(counts, (std::vector<int>{1, 3, 41}));
  EXPECT_EQ(model.dblineno.records(), (std::vector<LineCount>{{42}}));
}

TEST(LayoutReaderTest, AnAcceptedCorrectionReadsTheFileAgainFromItsFirstLine) {
  TempDir tmp;
  LayoutModel model;
  tmp.write("L.SCR", "windowsize(1,2)\r\ntxtfield(0,0,1,\"a\")\r\nbad\r\nwindowpos(0,0)\r\n");
  std::vector<Seen> seen;
  ASSERT_TRUE(load_layout_file(model, tmp / "L.SCR", [&](const LayoutProblem& p) {
    seen.push_back({p.message, p.line, p.cursor});
    EXPECT_TRUE(model.continue_flag.empty());
    // The editor: the bad line becomes a good one.
    std::string text = platform::read_file_text(model.current_file()).value();
    // The offset can be used directly on the text from read_file_text: 16 and 20 characters for
    // the two lines before give 36, though each of them ends in two bytes on disk.
    EXPECT_EQ(text.substr(p.cursor, 3), "bad");
    text.replace(p.cursor, 3, "separator(\",\")");
    // The new text has to be in the file before the callback returns, since retry makes the load
    // read that file again.
    platform::write_file_text(model.current_file(), text);
    return Correction::retry;
  }));
  // One report in all: the second pass meets the corrected line and finds nothing wrong.
  EXPECT_EQ(seen, (std::vector<Seen>{{kSyntaxErrorMessage, 2, 36}}));
  // Nothing from the first pass is there twice.
  EXPECT_EQ(model.windowsize.size(), 1u);
  EXPECT_EQ(model.txtfield.size(), 1u);
  EXPECT_EQ(model.separator.records(), (std::vector<OneText>{{","}}));
  EXPECT_EQ(model.windowpos.size(), 1u);
  // The second pass counts from the start again; going on from the 3 of the first pass would give
  // 7.
  EXPECT_EQ(model.dblineno.records(), (std::vector<LineCount>{{4}}));
  EXPECT_TRUE(model.continue_flag.empty());
}

// The file is opened before anything changes: a missing one leaves the
// layout and the current file as they were.
TEST(LayoutReaderTest, AMissingFileFailsAndChangesNothing) {
  TempDir tmp;
  LayoutModel model;
  model.txtfield.append({1, 1, 2, "ab"});
  model.set_current_file("kept.scr");
  std::vector<platform::Record> before;
  // Takes the records of the whole model, so a table cleared too early shows even if this test
  // never filled it.
  model.for_each_record([&before](const platform::Record& r) { before.push_back(r); });
  std::string failure;
  EXPECT_FALSE(load_layout_file(
      model, tmp / "missing.scr", [](const LayoutProblem&) { return Correction::stop; }, &failure));
  std::vector<platform::Record> after;
  model.for_each_record([&after](const platform::Record& r) { after.push_back(r); });
  EXPECT_EQ(after, before);
  // Besides returning false, the load gives the caller a reason.
  EXPECT_FALSE(failure.empty());
}

}  // namespace
}  // namespace formdraw
