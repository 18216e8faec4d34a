#ifndef FORMDRAW_MODEL_LAYOUT_MODEL_H_
#define FORMDRAW_MODEL_LAYOUT_MODEL_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_name.h"
#include "platform/records/ordered_table.h"
#include "platform/records/record.h"
#include "platform/records/vocabulary.h"

namespace formdraw {

// The data-field types, numbered as the `types` table numbers them. `int` is
// a keyword, hence the trailing "_"; files spell them int, str and real.
enum class FieldType { int_ = 1, str = 2, real = 3 };

const char* fieldtype_name(FieldType type);
std::optional<FieldType> fieldtype_from_name(std::string_view name);

// Record shapes of the layout tables. Rows and columns of the form count
// from 0 at its top-left cell; those of the screen from 0 at its top-left.

// `field`, `tempfield`, `tempminfield`: a data field covering `length` cells
// from (row, col) to the right.
struct Field {
  std::string name;
  FieldType type = FieldType::str;
  int row = 0;
  int col = 0;
  int length = 0;
  bool operator==(const Field&) const = default;
};

// `field_act`: kept per field name; only ever read from and written back to
// layout files.
struct FieldAct {
  std::string name;
  std::string text;
  bool operator==(const FieldAct&) const = default;
};

// `txtfield`: free text whose first character lies at (row, col); length is
// the number of characters of the text.
struct TxtField {
  int row = 0;
  int col = 0;
  int length = 0;
  std::string text;
  bool operator==(const TxtField&) const = default;
};

// `value`: a value kept per field name ("Telephone" with "" enables dialing).
struct FieldValue {
  std::string name;
  std::string value;
  bool operator==(const FieldValue&) const = default;
};

// `windowsize`: the designed window's interior size, each less one.
struct WindowSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const WindowSize&) const = default;
};

// `windowpos` (screen), `windowstart` and `mycursord` (form).
struct RowCol {
  int row = 0;
  int col = 0;
  bool operator==(const RowCol&) const = default;
};

// `pastebox`: the databank screen's paste area.
struct PasteBox {
  int row = 0;
  int col = 0;
  int height = 0;
  int width = 0;
  bool operator==(const PasteBox&) const = default;
};

// `separator`, `filename`: one text.
struct OneText {
  std::string text;
  bool operator==(const OneText&) const = default;
};

// `notes_format`: where the notes stand in import and export records.
struct NotesFormat {
  int offset = 0;
  int length = 0;
  bool operator==(const NotesFormat&) const = default;
};

// `types`: a field type offered when a field is defined, with its name.
struct TypeEntry {
  int number = 0;
  FieldType type = FieldType::str;
  std::string name;
  bool operator==(const TypeEntry&) const = default;
};

// `dblineno`: the lines taken by the current or last load.
struct LineCount {
  int line = 0;
  bool operator==(const LineCount&) const = default;
};

// `continue`, `insmode`: present or absent.
struct Flag {
  bool operator==(const Flag&) const = default;
};

// Which row-indexed table shift_rows() moves.
enum class RowTable { field, txtfield };

// Everything formdraw knows about the layout being designed, and the little
// state its editor keeps: eighteen ordered tables of records, public so that
// every part works on them with the table operations. Records are values: a
// record read from a table is a copy.
//
// `field`, `txtfield`, `tempfield` and `tempminfield` keep an index by row,
// so the records of a few rows (the rows on screen, one row of a check) are
// found without visiting the others: use scan_rows / for_each_in_rows on
// them, or the lookups below.
class LayoutModel {
 public:
  // The tables in their fixed order, with their start contents.
  LayoutModel();

  platform::OrderedTable<Field> field;
  platform::OrderedTable<FieldAct> field_act;
  platform::OrderedTable<TxtField> txtfield;
  platform::OrderedTable<FieldValue> value;
  platform::OrderedTable<WindowSize> windowsize;  // start: 20, 77
  platform::OrderedTable<RowCol> windowpos;
  platform::OrderedTable<PasteBox> pastebox;
  platform::OrderedTable<OneText> separator;
  platform::OrderedTable<NotesFormat> notes_format;
  platform::OrderedTable<Field> tempfield;
  platform::OrderedTable<Field> tempminfield;
  platform::OrderedTable<RowCol> windowstart;  // start: 0, 0
  platform::OrderedTable<RowCol> mycursord;    // start: 0, 0
  platform::OrderedTable<TypeEntry> types;     // 1 int "integer", 2 real "real", 3 str "string"
  platform::OrderedTable<OneText> filename;
  platform::OrderedTable<Flag> continue_;
  platform::OrderedTable<LineCount> dblineno;
  platform::OrderedTable<Flag> insmode;  // start: present (insert mode)

  // ---- Lookups; each yields the matching records in table order.

  // The first `field` of that name (names compare as exact strings).
  std::optional<Field> field_named(std::string_view name) const;
  // The `field` / `txtfield` records of rows first_row..last_row.
  std::vector<Field> fields_in_rows(int first_row, int last_row) const;
  std::vector<TxtField> txtfields_in_rows(int first_row, int last_row) const;
  // The first `txtfield` whose text is exactly `text`.
  std::optional<TxtField> txtfield_with_text(std::string_view text) const;
  std::optional<TypeEntry> type_by_number(int number) const;
  std::optional<TypeEntry> type_by_fieldtype(FieldType type) const;

  // ---- Operations with behaviour of their own.

  // Stores a piece of free text; a piece of the same row starting right after
  // it (at col + length) is joined onto its end. Only the following piece is
  // joined, never the one before.
  void store_text_piece(int row, int col, int length, std::string text);

  // Moves the records of rows from_row and below (delta +1) or of the rows
  // below from_row (delta -1) by delta rows; moved records go to the front of
  // the table, in the reverse order of the scan that moved them.
  void shift_rows(RowTable table, int from_row, int delta);

  // Empties the nine tables a layout file fills: windowsize, windowpos, field,
  // field_act, txtfield, value, separator, notes_format, pastebox.
  void clear_layout();

  // Makes `name` the only `filename` record.
  void set_current_file(std::string name);
  // Makes the file at `path` (as the file system spells it: found, or
  // created) the current file: `filename` holds its code-page-437 form and
  // the path is kept beside the tables, so the file is met again exactly.
  void set_current_file_on_disk(std::string path);
  // The current layout file name, or "" when there is none.
  std::string current_file() const;
  // The current file to open: its path on disk when `filename` still holds
  // that path's form, else the `filename` text as a name.
  platform::FileName current_file_name() const;

  // ---- The tables as generic records (layout files, dd.dat).

  // Visits every record of every table, tables in their fixed order, each
  // table's records in table order.
  void for_each_record(const std::function<void(const platform::Record&)>& visit) const;

  // Appends a record of the layout vocabulary to its table; false when the
  // record is not one (unknown table or wrong shape).
  bool append_record(const platform::Record& record);

  std::string current_path_;  // set_current_file_on_disk's path
};

// The record vocabulary of the layout model: all eighteen tables.
const platform::Vocabulary& layout_vocabulary();

// The eighteen table names in their fixed order.
const std::vector<std::string>& layout_table_names();

// Conversions between the record shapes and generic records. `table` names
// the table the record belongs to, for the shapes several tables share.
platform::Record to_record(std::string_view table, const Field& field);
platform::Record to_record(const FieldAct& act);
platform::Record to_record(const TxtField& text);
platform::Record to_record(const FieldValue& value);
platform::Record to_record(const WindowSize& size);
platform::Record to_record(std::string_view table, const RowCol& position);
platform::Record to_record(const PasteBox& box);
platform::Record to_record(std::string_view table, const OneText& text);
platform::Record to_record(const NotesFormat& format);
platform::Record to_record(const TypeEntry& type);
platform::Record to_record(const LineCount& count);
platform::Record to_record(std::string_view table, const Flag& flag);

// The other direction; each expects a record of the matching shape (one the
// layout vocabulary accepted) and returns nothing for any other.
std::optional<Field> field_from(const platform::Record& record);
std::optional<TxtField> txtfield_from(const platform::Record& record);

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_LAYOUT_MODEL_H_
