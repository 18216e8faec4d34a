// What the user keeps through the program's own menu path: a file that is
// no text is never edited as text, a correction is written only when there
// is one, and Save's names, links and modes never cost another file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/records/record_text.h"
#include "tests/formdraw/app/formdraw_flow.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

const std::string kLoad = "L";
const std::string kEdit = "E";
const std::string kSave = "S";
const std::string kLeave = "{Esc}";

const std::string kName = "field(\"Surname\",str,2,10,5)\r\n";
const std::string kLabel = "txtfield(2,0,5,\"Name:\")\r\n";
// The comma missing between 20 and 77 stops a load here. The files below that use it put it third,
// so two good records stand before it and kPos after it.
const std::string kBadSize = "windowsize(20 77)\r\n";
const std::string kPos = "windowpos(1,0)\r\n";

// Every file of the folder with its bytes.
std::map<std::string, std::string> files_of(const test_support::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.names()) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link or a folder is listed as "(no file)" and
    // its target is not read. Should the call fail, the zeroed st gives the same entry.
    lstat((dir / name).c_str(), &st);
    files[name] = S_ISREG(st.st_mode) ? dir.read(name) : "(no file)";
  }
  return files;
}

// The screen's rows joined, to look for a message wherever it stands.
std::string screen_text(const platform::Screen& s) {
  std::string text;
  for (int r = 0; r < 25; ++r) text += s.row_text(r) + "\n";
  return text;
}

// Only these three tables are taken, one record a line, so what a load notes for itself, such as
// dblineno, cannot upset a comparison of the layout before and after.
std::string layout_records(const LayoutModel& model) {
  std::string out;
  model.for_each_record([&](const platform::Record& r) {
    if (r.table == "field" || r.table == "txtfield" || r.table == "windowpos") {
      out += platform::write_record(r) + "\n";
    }
  });
  return out;
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  // The mask drops the file-type bits and keeps the permission bits, so that the result compares
  // directly with a value such as 0600.
  return st.st_mode & 07777;
}

using FileSafetyFlowTest = FormdrawFlowTest;

TEST_F(FileSafetyFlowTest, AFileThatIsNoTextIsRefusedByLoadAndEditAndNothingChanges) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  // The lengths are given because a plain C string would end at its first NUL and the byte under
  // test would be lost.
  const std::vector<Case> cases = {
      {"a NUL byte", kName + std::string("txtfield(0,0,1,\"\0\")\r\n", 22), "not a text file"},
      {"a mailbox", std::string("SQLite format 3\0\x10\0", 18) + kName, "not a text file"},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + kName,
       "a UTF-8 file; layouts are code page 437 text"},
  };
  for (const Case& c : cases) {
    for (const std::string& entry : {kLoad, kEdit}) {
      SCOPED_TRACE(std::string(c.name) + " " + entry);
      // A record already in the layout shows whether a refused file still cleared or replaced it;
      // with an empty model both outcomes would look alike.
      model.field.append({"Old", FieldType::int_, 7, 7, 3});
      const std::string before = layout_records(model);
      dir.write("X.SCR", c.bytes);
      const auto files = files_of(dir);
      run(entry + "x\r" + "{Enter}" + kLeave);
      // Press 0 is the menu letter, 1 the x and 2 its Enter, so the message stands on the screen
      // where press 3, the second Enter, is typed.
      const std::string said = screen_text(at_press(3));
      EXPECT_NE(said.find(">> File error"), std::string::npos) << said;
      EXPECT_NE(said.find("X.SCR: " + c.reason), std::string::npos) << said;
      EXPECT_EQ(files_of(dir), files);
      EXPECT_EQ(layout_records(model), before);
      // The model lives through all six rounds, so the field goes before the next round appends it
      // again.
      model.field.remove_all();
    }
  }
}

TEST_F(FileSafetyFlowTest, AFileNoTextAfterItsCtrlZAndOneOfBytes1To31LoadAsBefore) {
  std::string glyphs;
  for (char c = 1; c < 32; ++c) {
    // LF and CR would break the record's line and Ctrl-Z would end the text, which leaves 28 of
    // the 31 characters. The record therefore starts with txtfield(0,0,28, as its third number is
    // the length of the text.
    if (c != '\n' && c != '\r' && c != '\x1A') glyphs += c;
  }
  const std::string text =
      "txtfield(0,0," + std::to_string(glyphs.size()) + ",\"" + glyphs + "\")\r\n";
  // The NUL bytes that get a file refused in the test above do no harm here, because they come
  // after the Ctrl-Z that ends the text.
  dir.write("G.SCR", text + kPos + std::string("\x1A\0\0binary", 10));
  const auto files = files_of(dir);
  run(kLoad + "g\r" + kLeave);
  EXPECT_EQ(layout_records(model), "txtfield(0,0," + std::to_string(glyphs.size()) + ",\"" +
                                       glyphs + "\")\nwindowpos(1,0)\n");
  EXPECT_EQ(files_of(dir), files);
}

TEST_F(FileSafetyFlowTest, TheCorrectionEditorWritesOnlyAChangedTextAndKeepsTheOldFile) {
  const std::string file = kName + kLabel + kBadSize + kPos;
  // F10 on the unchanged text: nothing is written (not even its LF line
  // ends as CR LF), the load tries again and stops at the same line; Esc then
  // keeps the lines before it.
  const std::string lf_file = "field(\"Surname\",str,2,10,5)\nwindowsize(20 77)\n";
  dir.write("L.SCR", lf_file);
  run(kLoad + "l\r{F10}{Esc}" + kLeave);
  EXPECT_NE(at_press(4).row_text(0).find("Syntax error in line"), std::string::npos);
  // The whole folder is compared, so a backup made without need would fail here too, not just a
  // changed L.SCR.
  EXPECT_EQ(files_of(dir), (std::map<std::string, std::string>{{"L.SCR", lf_file}}));
  EXPECT_EQ(layout_records(model), "field(\"Surname\",str,2,10,5)\n");

  // The editor opens on the bad third line. {^Y} deletes that line, and the typed one with its
  // Enter takes its place before windowpos(1,0).
  dir.write("L.SCR", file);
  // A mended text is written as Save writes it: the old file is its backup.
  run(kLoad + "l\r{^Y}windowsize(20,77)\r{F10}" + kLeave);
  EXPECT_EQ(files_of(dir),
            (std::map<std::string, std::string>{
                {"L.SCR", kName + kLabel + "windowsize(20,77)\r\n" + kPos}, {"L.bak", file}}));
}

TEST_F(FileSafetyFlowTest, ASaveOfAPartlyLoadedLayoutToItsFileAsksFirst) {
  const std::string file = kName + kLabel + kBadSize + kPos;
  // A load that stops early leaves no windowsize record in the model, so Save writes just the two
  // lines before the bad one. A model that was never loaded does give such a line, as saved_ shows
  // further down.
  const std::string part = kName + "txtfield(2,0,5,\"Name:\")\r\n";
  // The folder's path is too long for the line: the name is cut at its start.
  const std::string question = "Only part of ...";
  const std::string end = " was loaded. Replace it with this part? (Y/N)";
  struct Case {
    const char* name;
    std::string save;  // after the load and its Esc
    size_t asked_at;   // the press at which the question shows (0: none)
    std::map<std::string, std::string> files;
  };
  // The load takes presses 0 to 3: L, l, Enter and Esc. S is then 4, Enter 5 and the answer 6.
  // Typing the eight characters of same.scr fills 5 to 12, which moves Enter to 13 and the answer
  // to 14.
  const std::vector<Case> cases = {
      {"N keeps the file", kSave + "{Enter}n", 6, {{"L.SCR", file}}},
      {"Y replaces it",
       kSave + "{Enter}y",
       6,
       {{"L.SCR", part}, {"L.bak", file}, {"dd.dat", "(dd)"}}},
      {"under another of its names",
       kSave + "same.scr\rn",
       14,
       {{"L.SCR", file}, {"same.scr", file}}},
      {"another file",
       kSave + "other.scr\r",
       0,
       {{"L.SCR", file}, {"other.scr", part}, {"dd.dat", "(dd)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case compares the whole folder, so the backups, dd.dat and second names of the case
    // before must go first.
    for (const std::string& name : dir.names()) unlink((dir / name).c_str());
    dir.write("L.SCR", file);
    // The expected files also choose the setup: a case that lists same.scr gets it as a hard link.
    // Both names then lead to one file, which a comparison of names alone would not notice.
    if (c.files.count("same.scr") != 0) {
      ASSERT_EQ(link((dir / "L.SCR").c_str(), (dir / "same.scr").c_str()), 0);
    }
    run(kLoad + "l\r{Esc}" + c.save + kLeave);
    if (c.asked_at != 0) {
      const std::string line = at_press(c.asked_at).row_text(24);
      EXPECT_EQ(line.substr(0, question.size()), question) << line;
      // The question shows the name that was typed, even where the layout was loaded under the
      // other one. The slash before it proves that the cut in the path did not reach the file
      // name.
      const std::string name = c.files.count("same.scr") != 0 ? "/same.scr" : "/L.SCR";
      EXPECT_NE(line.find(name + end), std::string::npos) << line;
    }
    auto files = files_of(dir);
    // dd.dat holds the path of the scratch folder, so only its presence is compared here. Where
    // the answer is N it must be missing, since a declined Save writes no databank file either.
    if (files.count("dd.dat") != 0) files["dd.dat"] = "(dd)";
    EXPECT_EQ(files, c.files);
  }
  // A full load ends the mark: its Save asks nothing.
  for (const std::string& name : dir.names()) unlink((dir / name).c_str());
  dir.write("L.SCR", file);
  // The script holds no y or n after the last Save: a question would take the {Esc} that is meant
  // to leave the program.
  run(kLoad + "l\r{Esc}" + kLoad + "l\r{^Y}windowsize(20,77)\r{F10}" + kSave + "{Enter}" + kLeave);
  EXPECT_EQ(dir.read("L.SCR"), kName + kLabel + "windowsize(20,77)\r\n" + kPos);
}

// A layout of one field, with the current folder's dd.dat as Save writes it.
class SaveNamesFlowTest : public FormdrawFlowTest {
 protected:
  // The field goes straight into the model without a load, so the question about a partly loaded
  // layout plays no role in these tests.
  void SetUp() override { model.field.append({"Surname", FieldType::str, 2, 10, 5}); }
  // The layout's field record appears here as tempfield, and the filename record carries the full
  // path of the saved file, which is why the text is built for each scratch folder.
  std::string dd_dat(const std::string& file) const {
    return "windowsize(20,77)\r\n"
           "tempfield(\"Surname\",str,2,10,5)\r\n"
           "windowstart(0,0)\r\n"
           "mycursord(0,0)\r\n"
           "types(1,int,\"integer\")\r\n"
           "types(2,real,\"real\")\r\n"
           "types(3,str,\"string\")\r\n"
           "filename(\"" +
           dir / file + "\")\r\ninsmode\r\n";
  }
  // SetUp adds only the field; the windowsize line comes from the model's own starting values.
  const std::string saved_ = "field(\"Surname\",str,2,10,5)\r\nwindowsize(20,77)\r\n";
};

TEST_F(SaveNamesFlowTest, EachFileHasABackupOfItsOwn) {
  dir.write("my.scr", "old my\r\n");
  dir.write("my.form.scr", "old my.form\r\n");
  // Each is another file than the current one: Y replaces it.
  run(kSave + "my.scr\ry" + kSave + "my.form.scr\ry" + kLeave);
  // Only the last extension gives way to .bak, so my.form.scr has my.form.bak and leaves my.bak to
  // my.scr. The databank file names the later of the two saves.
  EXPECT_EQ(files_of(dir), (std::map<std::string, std::string>{{"dd.dat", dd_dat("my.form.scr")},
                                                               {"my.bak", "old my\r\n"},
                                                               {"my.form.bak", "old my.form\r\n"},
                                                               {"my.form.scr", saved_},
                                                               {"my.scr", saved_}}));
}

TEST_F(SaveNamesFlowTest, ANameOfTheSystemsLongestLengthIsSaved) {
  // 250 characters with its extension, as the system takes, and its backup.
  const std::string name = std::string(246, 'n') + ".scr";
  // The extension is replaced, not added to, so the backup's name is again 246 + 4 = 250
  // characters long.
  const std::string backup = std::string(246, 'n') + ".bak";
  dir.write(name, "old\r\n");
  run(kSave + name + "\ry" + kLeave);
  EXPECT_EQ(files_of(dir), (std::map<std::string, std::string>{
                               {backup, "old\r\n"}, {"dd.dat", dd_dat(name)}, {name, saved_}}));
}

TEST_F(SaveNamesFlowTest, ANameThatCannotBeAFileSaysWhyAndWritesNothing) {
  struct Case {
    const char* name;
    std::string typed;
    std::string reason;
  };
  dir.write("sub.scr/keep", "kept");
  // The two links point at each other, so following either one never reaches a file.
  ASSERT_EQ(symlink("loop2.scr", (dir / "loop1.scr").c_str()), 0);
  ASSERT_EQ(symlink("loop1.scr", (dir / "loop2.scr").c_str()), 0);
  // The long name comes to 252 + 4 = 256 characters, one more than the 255 that Linux file systems
  // commonly allow.
  const std::vector<Case> cases = {
      {"a folder", "sub.scr", "sub.scr: is a folder"},
      {"a name past the limit", std::string(252, 'n') + ".scr", ": name too long"},
      {"a loop of links", "loop1.scr", ": too many symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto files = files_of(dir);
    run(kSave + c.typed + "\r{Enter}" + kLeave);
    // S is press 0 and the name fills 1 to n, so its Enter is n + 1 and the message stands at n +
    // 2. For sub.scr with 7 characters that is press 9.
    const std::string said = screen_text(at_press(c.typed.size() + 2));
    EXPECT_NE(said.find(">> File error"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_EQ(files_of(dir), files);
    // The file inside the folder is read by its own path, because files_of gives a folder no
    // content.
    EXPECT_EQ(dir.read("sub.scr/keep"), "kept");
  }
}

TEST_F(SaveNamesFlowTest, APlantedDatabankLinkIsReplacedNotFollowed) {
  dir.write("victim", "someone's file\r\n");
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "dd.dat").c_str()), 0);
  run(kSave + "form.scr\r" + kLeave);
  EXPECT_EQ(dir.read("victim"), "someone's file\r\n");
  struct stat st {};
  // stat would follow a link that was still there and report the regular file behind it; only
  // lstat shows that dd.dat itself is now a file.
  ASSERT_EQ(lstat((dir / "dd.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(files_of(dir), (std::map<std::string, std::string>{{"dd.dat", dd_dat("form.scr")},
                                                               {"form.scr", saved_},
                                                               {"victim", "someone's file\r\n"}}));
}

TEST_F(SaveNamesFlowTest, TheDatabankFileTakesTheLayoutsMode) {
  dir.write("form.scr", "old\r\n");
  // Both modes are set outright so that the umask has no say, and they differ so that the databank
  // file has to change.
  ASSERT_EQ(chmod((dir / "form.scr").c_str(), 0600), 0);
  dir.write("dd.dat", "old dd\r\n");
  ASSERT_EQ(chmod((dir / "dd.dat").c_str(), 0644), 0);
  run(kSave + "form.scr\ry" + kLeave);
  EXPECT_EQ(mode_of(dir / "form.scr"), 0600u);
  // dd.dat repeats the layout's field and path, so its old 0644 would show other users what the
  // layout's 0600 keeps from them.
  EXPECT_EQ(mode_of(dir / "dd.dat"), 0600u);
  EXPECT_EQ(files_of(dir),
            (std::map<std::string, std::string>{
                {"dd.dat", dd_dat("form.scr")}, {"form.bak", "old\r\n"}, {"form.scr", saved_}}));
}

}  // namespace
}  // namespace formdraw
