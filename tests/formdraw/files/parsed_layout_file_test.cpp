/*
 * Compares the lines that ParsedLayoutFile gathers in chunks with a plain loop over
 * OpenFile::read_line on the same file. Both passes are flattened into SeenLine values, the
 * reference by read_line_by_line and the chunked one by read_whole, so one vector comparison
 * covers outcome, kind, text, numbers and cursor. Each attempt opens the file afresh, because
 * read() turns down a file that has already been read from. Further tests check which fields are
 * flagged as the first of their name and which files read() refuses.
 */
#include "formdraw/files/parsed_layout_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/files/temp_dir.h"

namespace formdraw {
namespace {

using testing_files::TempDir;

// What a pass learns of one line.
struct SeenLine {
  bool read;
  LayoutLine kind;
  std::string text;  // name or text
  int row, col, length;
  int64_t cursor;
  bool operator==(const SeenLine&) const = default;
};

// Found by gtest through the SeenLine type, so a mismatch prints readable lines instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const SeenLine& l) {
  return os << "{" << l.read << " " << static_cast<int>(l.kind) << " '" << l.text << "' " << l.row
            << "," << l.col << "," << l.length << " @" << l.cursor << "}";
}

// Line by line, as the reader's other way reads a pass.
std::vector<SeenLine> read_line_by_line(const std::string& path, bool end_test_first) {
  platform::OpenFile file = platform::OpenFile::open_read(path);
  std::vector<SeenLine> seen;
  for (bool first = true;; first = false) {
    // With end_test_first false the first round goes straight to read_line, so a read that fails
    // at once leaves one entry with read false; with it true, a file already at its end gives no
    // entries.
    if ((!first || end_test_first) && file.at_end_of_file()) break;
    // Taken before read_line, so it is where the line starts, less the CR LF ends counted up to
    // there.
    int64_t cursor = file.file_position() - file.cr_lf_line_ends();
    std::string_view line;
    if (!file.read_line(&line)) {
      seen.push_back({false, LayoutLine::not_a_record, "", 0, 0, 0, cursor});
      break;
    }
    LayoutLineView view;
    std::string scratch;
    platform::Record other;
    LayoutLine kind = read_layout_line(line, &view, &scratch, &other);
    // Other kinds record blank text and zeros, the same defaults read_whole gives them, so the two
    // vectors can match.
    bool has_view = kind == LayoutLine::field || kind == LayoutLine::txtfield;
    seen.push_back({true, kind, has_view ? std::string(view.text) : "", has_view ? view.row : 0,
                    has_view ? view.col : 0, has_view ? view.length : 0, cursor});
  }
  return seen;
}

std::vector<SeenLine> read_whole(ParsedLayoutFile& parsed) {
  std::vector<SeenLine> seen;
  for (const ParsedLayoutFile::Chunk& chunk : parsed.chunks()) {
    for (size_t i = 0; i < chunk.lines.size(); ++i) {
      const ParsedLayoutFile::Line& line = chunk.lines[i];
      // Subtracting cr_lf_before puts the chunk's cursor on the scale of file_position() -
      // cr_lf_line_ends() in the reference pass.
      SeenLine l{(line.flags & ParsedLayoutFile::Line::kRead) != 0,     line.kind, "", 0, 0, 0,
                 static_cast<int64_t>(line.cursor) - chunk.cr_lf_before};
      if (line.kind == LayoutLine::field) {
        // line.index counts into fields or into texts depending on the kind; the entry's line must
        // lead back to i within this chunk.
        const ParsedLayoutFile::FieldEntry& f = chunk.fields[line.index];
        EXPECT_EQ(f.line, i);
        l.text = chunk.name_of(f);
        l.row = f.row;
        l.col = f.col;
        l.length = f.length;
      } else if (line.kind == LayoutLine::txtfield) {
        const ParsedLayoutFile::TextEntry& t = chunk.texts[line.index];
        EXPECT_EQ(t.line, i);
        l.text = chunk.text_of(t);
        l.row = t.row;
        l.col = t.col;
        l.length = t.length;
      }
      seen.push_back(l);
    }
  }
  return seen;
}

TEST(ParsedLayoutFileTest, EveryCutGivesTheLinesOfReadingLineByLine) {
  std::vector<std::string> texts = {
      "",
      "\x1A",
      "\r\n",
      "\n\n\n",
      "field(\"Name\",str,1,2,3)\r\ntxtfield(4,5,6,\"Label\")\r\nwindowsize(20,77)\r\n",
      "txtfield(0,0,1,\"a\")\nfield(\"b\",int,0,4,2)\r\nbad line\n\r\n",
      "field(\"esc\\\"aped\",real,-1,-2,-3)\r\ntxtfield(1,1,1,\"x\\\\y\\nz\")\r\n",
      "field(\"carriage\r\",str,0,0,1)\r\nwindowpos(1,1)\r",
      "windowpos(1,1)\r\nseparator(\"|\")\x1A\r\nfield(\"after\",str,0,0,1)\r\n",
      "  field ( \"spaced\" , str , 1 , 2 , 3 )  \r\n txtfield(1,2,3,\"t\")",
  };
  // More lines, fields or string bytes than a chunk's first room holds.
  std::string short_fields;
  for (int i = 0; i < 150; ++i) short_fields += "field(\"f" + std::to_string(i) + "\",str,0,0,1)\n";
  texts.push_back(short_fields);
  texts.push_back(std::string(300, '\n'));
  texts.push_back("txtfield(0,0,1,\"" + std::string(6000, 'x') + "\")\r\nwindowpos(0,0)\r\n");
  TempDir tmp;
  for (size_t t = 0; t < texts.size(); ++t) {
    tmp.write("L.SCR", texts[t]);
    for (bool end_test_first : {false, true}) {
      std::vector<SeenLine> expected = read_line_by_line(tmp / "L.SCR", end_test_first);
      // Size 1 asks for the finest cut, so cuts can land inside names, escapes and CR LF pairs,
      // while 100000 exceeds every text here.
      for (int chunk_bytes : {100000, 1000, 40, 13, 5, 1}) {
        platform::OpenFile file = platform::OpenFile::open_read(tmp / "L.SCR");
        ParsedLayoutFile parsed;
        ASSERT_TRUE(parsed.read(file, end_test_first, {0, chunk_bytes}));
        EXPECT_EQ(read_whole(parsed), expected) << "text " << t << ", chunks of " << chunk_bytes
                                                << ", end test first " << end_test_first;
      }
    }
  }
}

TEST(ParsedLayoutFileTest, OnlyTheFirstFieldOfANameIsNew) {
  TempDir tmp;
  std::string text;
  std::vector<bool> expected;
  for (int i = 0; i < 200; ++i) {
    int name = i % 70;  // each name comes back in later lines, across chunks
    text += "field(\"F" + std::to_string(name) + "\",str," + std::to_string(i) + ",0,1)\r\n";
    expected.push_back(i < 70);
    if (i % 9 == 0) {
      // At i = 0 this writes a text F1 ahead of the field F1 of i = 1, which must still count as
      // new.
      text += "txtfield(0,0,1,\"F1\")\r\n";  // texts have no part in it
      expected.push_back(false);
    }
  }
  // A name holding an escaped quote is matched like the others: its second copy is not new.
  text += "field(\"F\\\"q\",str,0,0,1)\r\nfield(\"F\\\"q\",str,0,0,1)\r\n";
  expected.push_back(true);
  expected.push_back(false);
  tmp.write("L.SCR", text);
  for (int chunk_bytes : {100000, 1000, 1}) {
    platform::OpenFile file = platform::OpenFile::open_read(tmp / "L.SCR");
    ParsedLayoutFile parsed;
    ASSERT_TRUE(parsed.read(file, false, {0, chunk_bytes}));
    std::vector<bool> is_new;
    for (const ParsedLayoutFile::Chunk& chunk : parsed.chunks()) {
      for (size_t i = 0; i < chunk.lines.size(); ++i) {
        const ParsedLayoutFile::Line& line = chunk.lines[i];
        // The kind is tested first because a txtfield's index counts into texts, not fields.
        is_new.push_back(
            line.kind == LayoutLine::field &&
            (chunk.fields[line.index].flags & ParsedLayoutFile::FieldEntry::kNameNew) != 0);
      }
    }
    EXPECT_EQ(is_new, expected) << "chunks of " << chunk_bytes;
  }
}

TEST(ParsedLayoutFileTest, FilesItCannotReadWholeAreLeftToTheLineReader) {
  TempDir tmp;
  tmp.write("L.SCR", "windowsize(1,1)\r\nwindowpos(1,1)\r\n");
  {
    // Smaller than asked for.
    platform::OpenFile file = platform::OpenFile::open_read(tmp / "L.SCR");
    ParsedLayoutFile parsed;
    // The file has 33 bytes, below the 1000 given as the first limit.
    EXPECT_FALSE(parsed.read(file, false, {1000, 1}));
  }
  {
    // Read from already.
    platform::OpenFile file = platform::OpenFile::open_read(tmp / "L.SCR");
    std::string line;
    ASSERT_TRUE(file.read_line(&line));
    ParsedLayoutFile parsed;
    EXPECT_FALSE(parsed.read(file, false, {0, 1}));
  }
  {
    // Not a regular file: it has no size to cut.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "windowsize(1,1)\r\n", 17), 17);
    // With the write end closed, a read past the 17 bytes meets the end instead of waiting.
    close(fds[1]);
    platform::OpenFile file = platform::OpenFile::adopt(fds[0], "pipe", true);
    ParsedLayoutFile parsed;
    EXPECT_FALSE(parsed.read(file, false, {0, 1}));
  }
}

}  // namespace
}  // namespace formdraw
