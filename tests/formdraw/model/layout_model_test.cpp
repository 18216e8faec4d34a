/*
 * Checks the layout model as a set of ordered record tables: what a new model holds, how edits
 * reorder records, how lookups by row, name or text answer, and how tables travel to records and
 * back. Most tests compare whole tables as text, so the order of the records counts as much as
 * their values. Several also query by row after a change, since the row index has to stay in step
 * with the tables.
 */
#include "formdraw/model/layout_model.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "formdraw/model/layout_tables.h"
#include "formdraw/model/saved_layout.h"
#include "platform/records/record_text.h"

namespace formdraw {
namespace {

// Every record of the model as record lines, tables in their fixed order.
std::vector<std::string> lines_of(const LayoutModel& model) {
  std::vector<std::string> lines;
  model.for_each_record(
      [&lines](const platform::Record& r) { lines.push_back(platform::write_record(r)); });
  return lines;
}

// Each text becomes "row:col:text" with a blank after it, in table order, so the expected strings
// end in a blank as well.
std::string texts_in_order(const LayoutModel& model) {
  std::string out;
  model.txtfield.for_each([&out](const TxtField& t) {
    out += std::to_string(t.row) + ":" + std::to_string(t.col) + ":" + t.text + " ";
  });
  return out;
}

TEST(LayoutModelTest, ANewModelHoldsTheStartContents) {
  LayoutModel model;
  EXPECT_EQ(lines_of(model), (std::vector<std::string>{
                                 "windowsize(20,77)",
                                 "windowstart(0,0)",
                                 "mycursord(0,0)",
                                 R"(types(1,int,"integer"))",
                                 R"(types(2,real,"real"))",
                                 R"(types(3,str,"string"))",
                                 "insmode",
                             }));
  // With no filename record in the table, the current file reads as an empty string.
  EXPECT_EQ(model.current_file(), "");
}

TEST(LayoutModelTest, StoreTextPieceJoinsOnlyThePieceThatFollows) {
  LayoutModel model;
  model.txtfield.append({2, 5, 2, "bc"});
  model.txtfield.append({3, 5, 1, "z"});  // another row: never joined
  // The new piece is one character long at column 4, so it ends where "bc" starts in column 5 of
  // the same row.
  model.store_text_piece(2, 4, 1, "a");
  // The joined piece stands behind "z" although "bc" was stored first: joining takes the old
  // record out and puts the longer one at the end of the table.
  EXPECT_EQ(texts_in_order(model), "3:5:z 2:4:abc ");
  EXPECT_EQ(model.txtfields_in_rows(2, 2), (std::vector<TxtField>{{2, 4, 3, "abc"}}));

  LayoutModel before;
  before.txtfield.append({2, 4, 2, "ab"});
  // "ab" covers columns 4 and 5, so "c" at column 6 touches it, yet only a piece to the right of
  // the new one is joined.
  before.store_text_piece(2, 6, 1, "c");  // the piece before it stays apart
  EXPECT_EQ(texts_in_order(before), "2:4:ab 2:6:c ");
}

// A positive delta moves from_row and the rows below it, a negative one only the rows below it. In
// the first case b goes from row 3 to 4 and d from 5 to 6; d was moved last and therefore leads
// the table.
TEST(LayoutModelTest, ShiftRowsMovesTheLowerRowsToTheFront) {
  struct Case {
    int from_row;
    int delta;
    std::string order;  // row:col:text of the txtfield table afterwards
  };
  const std::vector<Case> cases = {
      // Rows 3 and below move down; the moved records lead, last moved first.
      {3, +1, "6:0:d 4:0:b 1:0:a 2:0:c "},
      // Rows below 2 move up; row 2 itself stays.
      {2, -1, "4:0:d 2:0:b 1:0:a 2:0:c "},
      {9, +1, "1:0:a 3:0:b 2:0:c 5:0:d "},
  };
  for (const Case& c : cases) {
    LayoutModel model;
    model.txtfield.append({1, 0, 1, "a"});
    model.txtfield.append({3, 0, 1, "b"});
    model.txtfield.append({2, 0, 1, "c"});
    model.txtfield.append({5, 0, 1, "d"});
    model.shift_rows(RowTable::txtfield, c.from_row, c.delta);
    EXPECT_EQ(texts_in_order(model), c.order) << c.from_row << " " << c.delta;
    // The row index follows the move.
    std::string row_three;
    // The lookup by row must agree with a plain walk of the table. In the first two cases b has
    // left row 3, so an index that missed the move would still find it there; in the third nothing
    // moves and both give b.
    for (const TxtField& t : model.txtfields_in_rows(3, 3)) row_three += t.text;
    std::string expected;
    model.txtfield.for_each([&](const TxtField& t) {
      if (t.row == 3) expected += t.text;
    });
    EXPECT_EQ(row_three, expected);
  }
}

// The text in row 4 lies in the shifted range too, but belongs to the other table and keeps its
// row. Telex in row 0 lies above the range and stays.
TEST(LayoutModelTest, ShiftRowsOfFieldsLeavesTextsAlone) {
  LayoutModel model;
  model.field.append({"Surname", FieldType::str, 4, 1, 10});
  model.field.append({"Telex", FieldType::int_, 0, 1, 10});
  model.txtfield.append({4, 0, 1, "x"});
  model.shift_rows(RowTable::field, 3, +1);
  EXPECT_EQ(model.field.records(), (std::vector<Field>{{"Surname", FieldType::str, 5, 1, 10},
                                                       {"Telex", FieldType::int_, 0, 1, 10}}));
  // The moved field has to be found under its new row and no longer under the old one.
  EXPECT_EQ(model.fields_in_rows(5, 5).size(), 1u);
  EXPECT_TRUE(model.fields_in_rows(4, 4).empty());
  EXPECT_EQ(model.txtfield.records(), (std::vector<TxtField>{{4, 0, 1, "x"}}));
}

TEST(LayoutModelTest, LookupsYieldTheMatchingRecords) {
  LayoutModel model;
  model.field.append({"Surname", FieldType::str, 4, 1, 10});
  model.field.append({"MCI_id", FieldType::str, 2, 14, 30});
  model.txtfield.append({0, 60, 8, "Databank"});
  EXPECT_EQ(model.field_named("MCI_id")->row, 2);
  EXPECT_FALSE(model.field_named("mci_id"));  // exact strings
  EXPECT_EQ(model.txtfield_with_text("Databank")->col, 60);
  // A text that is only the start of a stored one does not match.
  EXPECT_FALSE(model.txtfield_with_text("Databan"));
  EXPECT_EQ(model.type_by_number(2)->name, "real");
  EXPECT_EQ(model.type_by_fieldtype(FieldType::str)->number, 3);
  // The start contents number the types 1 to 3, so 4 finds nothing.
  EXPECT_FALSE(model.type_by_number(4));
  // The range takes in MCI_id in row 2 and leaves out Surname in row 4.
  EXPECT_EQ(model.fields_in_rows(0, 3).size(), 1u);
}

// The twelve lines fill eight of the nine layout tables, the ninth being windowsize, which has a
// record from the start. The other four lines go to tables that must survive the clearing.
TEST(LayoutModelTest, ClearLayoutEmptiesTheNineLayoutTablesOnly) {
  LayoutModel model;
  for (const char* line :
       {R"(field("a",str,1,1,1))", R"(field_act("a","b"))", R"(txtfield(1,1,1,"x"))",
        R"(value("Telephone",""))", "windowpos(1,0)", "pastebox(5,10,1,20)", R"(separator("|"))",
        "notes_format(80,40)", R"(tempfield("a",str,1,1,1))", "dblineno(3)", "continue",
        R"(filename("F.SCR"))"}) {
    std::optional<platform::Record> r = platform::read_record(line, layout_vocabulary());
    ASSERT_TRUE(r) << line;
    ASSERT_TRUE(model.append_record(*r)) << line;
  }
  model.clear_layout();
  // The start record of windowsize is gone as well and is not put back. The survivors come in the
  // fixed table order, not the order of appending: filename was appended last but comes before
  // continue and dblineno.
  EXPECT_EQ(lines_of(model), (std::vector<std::string>{
                                 R"(tempfield("a",str,1,1,1))",
                                 "windowstart(0,0)",
                                 "mycursord(0,0)",
                                 R"(types(1,int,"integer"))",
                                 R"(types(2,real,"real"))",
                                 R"(types(3,str,"string"))",
                                 R"(filename("F.SCR"))",
                                 "continue",
                                 "dblineno(3)",
                                 "insmode",
                             }));
}

TEST(LayoutModelTest, EveryTableGoesToRecordsAndBack) {
  LayoutModel model;
  model.set_current_file("old");
  // Setting the file again replaces the earlier name; a second filename record would raise the
  // count of lines below from 20 to 21.
  model.set_current_file("C:\\FORMS\\A.SCR");
  EXPECT_EQ(model.current_file(), "C:\\FORMS\\A.SCR");
  model.field.append({"Surname", FieldType::real, -1, 2, 3});
  model.field_act.append({"Surname", "act"});
  model.txtfield.append({0, 60, 8, "Databank"});
  model.value.append({"Telephone", ""});
  model.windowpos.append({1, 0});
  model.pastebox.append({5, 10, 1, 20});
  model.separator.append({"|"});
  model.notes_format.append({80, 40});
  model.tempfield.append({"T", FieldType::int_, 1, 1, 1});
  model.tempminfield.append({"M", FieldType::str, 1, 1, 1});
  model.continue_flag.append({});
  model.dblineno.append({7});

  std::vector<std::string> lines = lines_of(model);
  // There are 18 tables with one record each, and types has two more.
  EXPECT_EQ(lines.size(), 20u);
  // The tables come in their fixed order, each once (types has three).
  std::vector<std::string> tables;
  for (const std::string& line : lines) {
    std::string table = line.substr(0, line.find('('));
    // Only neighbouring repeats are folded, so a table whose records came in two separate places
    // would be listed twice and fail the comparison.
    if (tables.empty() || tables.back() != table) tables.push_back(table);
  }
  EXPECT_EQ(tables,
            (std::vector<std::string>{"field", "field_act", "txtfield", "value", "windowsize",
                                      "windowpos", "pastebox", "separator", "notes_format",
                                      "tempfield", "tempminfield", "windowstart", "mycursord",
                                      "types", "filename", "continue", "dblineno", "insmode"}));
  LayoutModel copy;
  // The copy has to start empty. clear_layout leaves the start records of the four tables below,
  // and these would then stand beside the ones read back from the lines.
  copy.clear_layout();
  copy.windowstart.remove_all();
  copy.mycursord.remove_all();
  copy.types.remove_all();
  copy.insmode.remove_all();
  for (const std::string& line : lines) {
    std::optional<platform::Record> r = platform::read_record(line, layout_vocabulary());
    ASSERT_TRUE(r) << line;
    ASSERT_TRUE(copy.append_record(*r)) << line;
  }
  EXPECT_EQ(lines_of(copy), lines);
  EXPECT_EQ(copy.fields_in_rows(-1, -1).size(), 1u);  // the index is built on append too
}

// Two ways of writing a record must give the same line: straight from its typed shape, and by way
// of a generic record. The values are picked for trouble: a quote, a backslash, line breaks, empty
// texts, negative numbers and both ends of the 16-bit range.
TEST(LayoutModelTest, RecordLinesFromTheShapesMatchTheGenericWriter) {
  LayoutModel model;
  model.field.append({"Sur\"name", FieldType::real, -1, 2, 32767});
  model.field_act.append({"a\\b", "line\nbreak\r"});
  model.txtfield.append({0, -60, 8, ""});
  model.value.append({"Telephone", ""});
  model.tempminfield.append({"M", FieldType::int_, 1, 1, -32768});
  model.continue_flag.append({});
  int tables = 0;
  for_each_layout_table([&](const auto& table) {
    ++tables;
    (model.*table.member).for_each([&](const auto& record) {
      std::string line;
      // Appends to the string, so each record needs a fresh one.
      append_record_line(table.name, record, &line);
      EXPECT_EQ(line, platform::write_record(to_record(table.name, record))) << table.name;
    });
  });
  // Tables without records add no comparison, but they are still counted, so a table missing from
  // the walk shows up here.
  EXPECT_EQ(tables, 18);
}

TEST(LayoutModelTest, TheSavedLayoutSeesEveryTableOfTheFileAndNoOther) {
  // The lambda runs once for each table, with a new model each time, so no change carries over
  // from one table to the next.
  for_each_layout_table([](const auto& table) {
    using Shape = typename std::remove_cvref_t<decltype(table)>::Shape;
    LayoutModel model;
    // Has to be taken before the append, as it is the state that changed() compares with.
    SavedLayout saved(model);
    auto& records = model.*table.member;
    records.append(Shape{});
    // A nonzero file_section marks a table that belongs to the layout file; a change to any other
    // table must not count as unsaved work.
    EXPECT_EQ(saved.changed(model), table.file_section != 0) << table.name;
    records.remove(Shape{});
    // Taking the record out again makes the layout count as unchanged, so the answer follows the
    // contents and not the fact that an edit took place.
    EXPECT_FALSE(saved.changed(model)) << table.name;
  });
}

TEST(LayoutModelTest, AppendRecordRefusesRecordsOfTheWrongShape) {
  LayoutModel model;
  using platform::Value;
  // In turn: an unknown table, too few values, a text where an integer belongs, a type name other
  // than those of the fields, and a value for a table that has none.
  const std::vector<platform::Record> wrong = {
      {"nosuchtable", {}},
      {"windowsize", {Value::integer(1)}},
      {"windowsize", {Value::integer(1), Value::text("2")}},
      {"field",
       {Value::text("a"), Value::name("char"), Value::integer(1), Value::integer(1),
        Value::integer(1)}},
      {"insmode", {Value::integer(1)}},
  };
  for (const platform::Record& r : wrong) EXPECT_FALSE(model.append_record(r)) << r.table;
  // Both tables still hold just their start record, so a refused record leaves nothing behind.
  EXPECT_EQ(model.windowsize.size(), 1u);
  EXPECT_EQ(model.insmode.size(), 1u);
  EXPECT_TRUE(model.field.empty());
}

}  // namespace
}  // namespace formdraw
