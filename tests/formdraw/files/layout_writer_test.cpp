/*
 * Writes models as layout files and compares the output line by line. write_layout puts out the
 * sections in a fixed order, sorts the fields by row and column, and adds a caption line when the
 * model calls for one. write_layout_file does this for a named file and also leaves dd.dat, a
 * listing of the whole model taken while the fields are in tempfield, in the current directory.
 * Tests that save through it therefore first move into a temporary directory. The model is changed
 * by a write: its fields stay sorted.
 */
#include "formdraw/files/layout_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "formdraw/files/databank_file.h"
#include "formdraw/files/layout_reader.h"
#include "formdraw/model/layout_tables.h"
#include "platform/files/file_replacement.h"
#include "platform/records/record_text.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

// Returns the lines without their CR LF. A last piece with no line end fails the test and is left
// out, so "a\r\nb" gives only "a".
std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// write_layout into a file, without dd.dat.
std::vector<std::string> written(LayoutModel& model, const TempDir& tmp) {
  // The callback given to write_layout does nothing here, and the file is closed before it is read
  // back.
  platform::OpenFile out = platform::OpenFile::open_write(tmp / "out.scr");
  write_layout(model, out, [](LayoutModel&) {});
  out.close_file();
  return split_lines(tmp.read("out.scr"));
}

// What the Save action does once it has the name.
bool save_as(LayoutModel& model, const std::string& name) {
  // The name goes into the model before the write, because dd.dat lists it as its filename record;
  // the other way round it would show the name of the save before.
  model.set_current_file(name);
  return write_layout_file(model, name);
}

// For loads that should meet no problem: each one fails the test with its message and line, and
// the load ends there.
Correction stop_at_problems(const LayoutProblem& problem) {
  ADD_FAILURE() << problem.message << " at line " << problem.line;
  return Correction::stop;
}

TEST(LayoutWriterTest, AnEmptyLayoutStillWritesItsWindowSize) {
  TempDir tmp;
  LayoutModel model;
  EXPECT_EQ(written(model, tmp), (std::vector<std::string>{"windowsize(20,77)"}));
}

// The tables are filled in an order unlike that of the file, so the expected lines show the
// writer's own order. Only fields are sorted, (1,5) before (3,7) before (3,40); the text on row 3
// stays ahead of the one on row 1, as in its table. The record left in tempminfield must not reach
// the file.
TEST(LayoutWriterTest, SectionsInTheirOrderFieldsSortedAndTheCaption) {
  TempDir tmp;
  LayoutModel model;
  model.notes_format.append({80, 40});
  model.separator.append({"|"});
  model.pastebox.append({5, 10, 1, 20});
  model.windowpos.append({1, 0});
  model.value.append({"Telephone", ""});
  model.field_act.append({"Surname", "act"});
  model.txtfield.append({3, 1, 6, "Name: "});
  model.txtfield.append({1, 1, 4, "Id: "});
  model.field.append({"Surname", FieldType::str, 3, 40, 20});
  model.field.append({"MCI_id", FieldType::str, 1, 5, 30});
  model.field.append({"Telex", FieldType::int_, 3, 7, 10});
  model.tempminfield.append({"left over", FieldType::str, 0, 0, 1});
  EXPECT_EQ(written(model, tmp), (std::vector<std::string>{
                                     R"(field("MCI_id",str,1,5,30))",
                                     R"(field("Telex",int,3,7,10))",
                                     R"(field("Surname",str,3,40,20))",
                                     R"(txtfield(3,1,6,"Name: "))",
                                     R"(txtfield(1,1,4,"Id: "))",
                                     R"(field_act("Surname","act"))",
                                     R"(value("Telephone",""))",
                                     "windowsize(20,77)",
                                     "windowpos(1,0)",
                                     "pastebox(5,10,1,20)",
                                     R"(separator("|"))",
                                     "notes_format(80,40)",
                                     R"(txtfield(0,60,8,"Databank"))",
                                 }));
  // The fields stay sorted; the work tables are empty.
  EXPECT_EQ(model.field.records()[0].name, "MCI_id");
  EXPECT_EQ(model.field.records()[2].name, "Surname");
  EXPECT_TRUE(model.tempfield.empty());
  EXPECT_TRUE(model.tempminfield.empty());
  // Looking up fields by row must still work once the table has been put in its new order.
  EXPECT_EQ(model.fields_in_rows(3, 3).size(), 2u);
  // The caption is not in the model.
  EXPECT_FALSE(model.txtfield_with_text("Databank"));
}

TEST(LayoutWriterTest, TheCaptionNeedsMciIdAndNoDatabankText) {
  // A null text means that the model has no text at all.
  struct Case {
    bool mci_id;
    const char* text;
    bool caption;
  };
  const std::vector<Case> cases = {
      {true, nullptr, true},
      {true, "Databank", false},
      {true, "Databank ", true},  // exactly "Databank" only
      {false, nullptr, false},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    LayoutModel model;
    model.field.append({c.mci_id ? "MCI_id" : "Surname", FieldType::str, 2, 14, 30});
    if (c.text != nullptr) model.txtfield.append({5, 0, 8, c.text});
    std::vector<std::string> lines = written(model, tmp);
    // The caption is the last line when it is written. A "Databank" text of the model itself is at
    // (5,0), so it cannot be taken for the caption at (0,60).
    EXPECT_EQ(lines.back() == R"(txtfield(0,60,8,"Databank"))", c.caption) << c.mci_id;
  }
}

// The field order as the layout writer has always defined it: pick the
// first field, let every later one in table order that lies before the
// candidate take its place (the candidate going back to the front of the
// table), write the winner; repeat.
std::vector<Field> picked_one_by_one(std::vector<Field> fields) {
  // Take A(3,1), B(1,1), C(1,1), D(0,2). A is picked, B replaces it, C does not, D replaces B; D
  // is written and the table is B, A, C. Then B is written, C replaces A and is written, and A
  // comes last: D, B, C, A.
  platform::OrderedTable<Field> field;
  for (const Field& f : fields) field.append(f);
  std::vector<Field> out;
  while (!field.empty()) {
    Field candidate = *field.first();
    // The predicate accepts any field, so this removes the first one, which was copied into
    // candidate just before.
    field.remove_first([](const Field&) { return true; });
    field.scan([&](const Field& f, platform::OrderedTable<Field>::Seq seq) {
      // Strictly before: a field on the same cell as the candidate does not replace it, so fields
      // on equal cells come out in table order.
      if (f.row < candidate.row || (f.row == candidate.row && f.col < candidate.col)) {
        // The candidate goes back into the table before it is overwritten; otherwise that field
        // would be lost from the result.
        field.insert_front(candidate);
        field.erase(seq);
        candidate = f;
      }
      return true;
    });
    out.push_back(candidate);
  }
  return out;
}

TEST(LayoutWriterTest, FieldOrderIsTheOneByOnePickingOrder) {
  // A fixed seed gives the same layouts on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  TempDir tmp;
  for (int round = 0; round < 200; ++round) {
    LayoutModel model;
    std::vector<Field> fields;
    // Zero to 29 fields on 16 cells; with none, the expected list is empty and just the other
    // sections are written.
    int n = static_cast<int>(random() % 30);
    for (int i = 0; i < n; ++i) {
      // Few distinct positions, so that equal ones are common.
      fields.push_back({"f" + std::to_string(i), FieldType::str, static_cast<int>(random() % 4),
                        static_cast<int>(random() % 4), 1});
      model.field.append(fields.back());
    }
    // Worked out from the separate list, since writing reorders the fields of the model. The names
    // differ, so a swap of two fields on one cell is noticed.
    std::vector<Field> expected = picked_one_by_one(fields);
    std::vector<std::string> lines = written(model, tmp);
    // Guards the index below; lines of other sections follow the fields.
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(lines[i], platform::write_record(to_record("field", expected[i]))) << round;
    }
    EXPECT_EQ(model.field.records(), expected);
  }
}

TEST(LayoutWriterTest, DdDatHoldsTheWholeModelWithTheFieldsInTempfield) {
  // A new run: the cursor goes to (2, 14), "MCI_id" is defined there as a
  // string of 30 cells (leaving the cursor on its last cell), every setup
  // dialog is left with Esc, and the layout is saved as N.
  TempDir tmp;
  // dd.dat is written to the current directory, so the test makes that its own.
  InDirectory in(tmp.path());
  LayoutModel model;
  model.field.append({"MCI_id", FieldType::str, 2, 14, 30});
  // Column 43 is the last cell of the field: 14 + 30 - 1.
  model.mycursord.replace({2, 43});
  ASSERT_TRUE(save_as(model, tmp / "N.SCR"));
  // Tables in their fixed order: windowsize comes before tempfield.
  EXPECT_EQ(split_lines(tmp.read("dd.dat")), (std::vector<std::string>{
                                                 "windowsize(20,77)",
                                                 R"(tempfield("MCI_id",str,2,14,30))",
                                                 "windowstart(0,0)",
                                                 "mycursord(2,43)",
                                                 R"(types(1,int,"integer"))",
                                                 R"(types(2,real,"real"))",
                                                 R"(types(3,str,"string"))",
                                                 "filename(\"" + tmp / "N.SCR" + "\")",
                                                 "insmode",
                                             }));
  // The caption is in the layout file only; dd.dat above has no such text, as it lists what the
  // model holds.
  EXPECT_EQ(split_lines(tmp.read("N.SCR")), (std::vector<std::string>{
                                                R"(field("MCI_id",str,2,14,30))",
                                                "windowsize(20,77)",
                                                R"(txtfield(0,60,8,"Databank"))",
                                            }));
}

TEST(LayoutWriterTest, DdDatListsFieldsSortedAndTheLatestFileName) {
  TempDir tmp;
  InDirectory in(tmp.path());
  LayoutModel model;
  model.field.append({"Telex", FieldType::str, 3, 40, 5});
  model.field.append({"Surname", FieldType::str, 1, 5, 5});
  model.dblineno.append({12});
  ASSERT_TRUE(save_as(model, "A.SCR"));
  ASSERT_TRUE(save_as(model, "B.SCR"));
  std::vector<std::string> lines = split_lines(tmp.read("dd.dat"));
  // One window size, two fields, view origin, cursor, three types, file name, line count and
  // insmode make 11. A second file name, or lines kept from the first save, would make more.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "windowsize(20,77)");
  EXPECT_EQ(lines[1], R"(tempfield("Surname",str,1,5,5))");
  EXPECT_EQ(lines[2], R"(tempfield("Telex",str,3,40,5))");
  EXPECT_EQ(lines[8], R"(filename("B.SCR"))");
  EXPECT_EQ(lines[9], "dblineno(12)");

  // Without data fields there are no field lines at all.
  LayoutModel empty;
  ASSERT_TRUE(save_as(empty, "C.SCR"));
  for (const std::string& line : split_lines(tmp.read("dd.dat"))) {
    // The five letters also cover field_act, while the filename line differs at the fourth and
    // passes.
    EXPECT_NE(line.substr(0, 5), "field");
    EXPECT_NE(line.substr(0, 9), "tempfield");
  }
}

TEST(LayoutWriterTest, SavedTextsLoadBackUnchangedAndTheCaptionOnce) {
  TempDir tmp;
  InDirectory in(tmp.path());
  LayoutModel model;
  // Nine characters, counting each quote and the backslash once: the length is that of the text,
  // not of its escaped form in the file.
  model.txtfield.append({1, 0, 9, "say \"a\\b\""});
  // The line feed inside the text must not end the record's line, or the load would meet two
  // broken lines.
  model.txtfield.append({2, 0, 3, "a\nb"});
  model.field.append({"MCI_id", FieldType::str, 5, 0, 10});
  ASSERT_TRUE(save_as(model, "T.SCR"));
  EXPECT_NE(tmp.read("T.SCR").find(R"(txtfield(1,0,9,"say \"a\\b\""))"), std::string::npos);

  LayoutModel loaded;
  ASSERT_TRUE(load_layout_file(loaded, "T.SCR", stop_at_problems));
  EXPECT_EQ(loaded.txtfield.records()[0], (TxtField{1, 0, 9, "say \"a\\b\""}));
  EXPECT_EQ(loaded.txtfield.records()[1], (TxtField{2, 0, 3, "a\nb"}));
  EXPECT_TRUE(loaded.txtfield_with_text("Databank"));  // the caption became a text
  // The loaded model has MCI_id and now also the text "Databank", which keeps the writer from
  // adding the caption a second time.
  ASSERT_TRUE(save_as(loaded, "T.SCR"));
  std::string again = tmp.read("T.SCR");
  // The first and the last place found are the same, so there is no second one.
  EXPECT_EQ(again.find("Databank"), again.rfind("Databank"));
}

TEST(LayoutWriterTest, BackupNames) {
  struct Case {
    const char* name;
    const char* backup;
  };
  // The extension starts at the last dot after the last slash or backslash, and .bak takes its
  // place. A dot in a directory name does not count, nor does one that begins the file name or
  // directly follows another dot: "A..B" and ".form" keep their whole name and get .bak added.
  const std::vector<Case> cases = {
      {"FORM.SCR", "FORM.bak"},
      {"C:\\LAY\\FORM.SCR", "C:\\LAY\\FORM.bak"},
      {"..\\FORM.SCR", "..\\FORM.bak"},
      {"FORM", "FORM.bak"},
      {"C:\\LAY.V2\\FORM", "C:\\LAY.V2\\FORM.bak"},
      {"C:\\LAY.V2\\FORM.SCR", "C:\\LAY.V2\\FORM.bak"},
      {"/home/ann/lay.v2/form.scr", "/home/ann/lay.v2/form.bak"},
      {"FORM.A.B", "FORM.A.bak"},
      {"my.form.scr", "my.form.bak"},  // not my.scr's backup my.bak
      {"FORM.", "FORM.bak"},
      {"A..B.SCR", "A..B.bak"},
      {"A..B", "A..B.bak"},
      {".\\FORM", ".\\FORM.bak"},
      {"/home/ann/.form", "/home/ann/.form.bak"},
  };
  for (const Case& c : cases) EXPECT_EQ(backup_name(c.name), c.backup) << c.name;
}

TEST(LayoutWriterTest, AFailedWriteLeavesTheFileAndTheModel) {
  TempDir tmp;
  InDirectory in(tmp.path());
  tmp.write("F.SCR", "old\r\n");
  LayoutModel model;
  model.field.append({"Telex", FieldType::str, 3, 40, 5});
  model.field.append({"Surname", FieldType::str, 1, 5, 5});
  // dd.dat cannot be written: a directory has its name.
  std::filesystem::create_directory(tmp / "dd.dat");
  // The write fails at dd.dat, when the fields have been moved to tempfield; the checks below want
  // them back in field and the old file untouched.
  EXPECT_FALSE(write_layout_file(model, "F.SCR"));
  EXPECT_EQ(tmp.read("F.SCR"), "old\r\n");
  EXPECT_EQ(model.field.size(), 2u);
  EXPECT_TRUE(model.tempfield.empty());
  EXPECT_FALSE(write_layout_file(model, "nodir/F.SCR"));
  // Neither failure leaves a backup, a partly written file or a new directory behind.
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"F.SCR", "dd.dat"}));
}

}  // namespace
}  // namespace formdraw
