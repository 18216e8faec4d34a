#ifndef FORMDRAW_MODEL_LAYOUT_MODEL_H_
#define FORMDRAW_MODEL_LAYOUT_MODEL_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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
// Each shape's fields() lists its members in the order a record line gives
// them; the conversions to and from generic records (layout_tables.h) and the
// record vocabulary follow that list.

// `field`, `tempfield`, `tempminfield`: a data field covering `length` cells
// from (row, col) to the right.
struct Field {
  std::string name;
  FieldType type = FieldType::str;
  int row = 0;
  int col = 0;
  int length = 0;
  bool operator==(const Field&) const = default;
  static constexpr auto fields() {
    return std::tuple{&Field::name, &Field::type, &Field::row, &Field::col, &Field::length};
  }
};

// `field_act`: kept per field name; only ever read from and written back to
// layout files.
struct FieldAct {
  std::string name;
  std::string text;
  bool operator==(const FieldAct&) const = default;
  static constexpr auto fields() { return std::tuple{&FieldAct::name, &FieldAct::text}; }
};

// `txtfield`: free text whose first character lies at (row, col); length is
// the number of characters of the text.
struct TxtField {
  int row = 0;
  int col = 0;
  int length = 0;
  std::string text;
  bool operator==(const TxtField&) const = default;
  static constexpr auto fields() {
    return std::tuple{&TxtField::row, &TxtField::col, &TxtField::length, &TxtField::text};
  }
};

// `value`: a value kept per field name ("Telephone" with "" enables dialing).
struct FieldValue {
  std::string name;
  std::string value;
  bool operator==(const FieldValue&) const = default;
  static constexpr auto fields() { return std::tuple{&FieldValue::name, &FieldValue::value}; }
};

// `windowsize`: the designed window's interior size, each less one.
struct WindowSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const WindowSize&) const = default;
  static constexpr auto fields() { return std::tuple{&WindowSize::rows, &WindowSize::cols}; }
};

// `windowpos` (screen), `windowstart` and `mycursord` (form).
struct RowCol {
  int row = 0;
  int col = 0;
  bool operator==(const RowCol&) const = default;
  static constexpr auto fields() { return std::tuple{&RowCol::row, &RowCol::col}; }
};

// `pastebox`: the databank screen's paste area.
struct PasteBox {
  int row = 0;
  int col = 0;
  int height = 0;
  int width = 0;
  bool operator==(const PasteBox&) const = default;
  static constexpr auto fields() {
    return std::tuple{&PasteBox::row, &PasteBox::col, &PasteBox::height, &PasteBox::width};
  }
};

// `separator`, `filename`: one text.
struct OneText {
  std::string text;
  bool operator==(const OneText&) const = default;
  static constexpr auto fields() { return std::tuple{&OneText::text}; }
};

// `notes_format`: where the notes stand in import and export records.
struct NotesFormat {
  int offset = 0;
  int length = 0;
  bool operator==(const NotesFormat&) const = default;
  static constexpr auto fields() { return std::tuple{&NotesFormat::offset, &NotesFormat::length}; }
};

// `types`: a field type offered when a field is defined, with its name.
struct TypeEntry {
  int number = 0;
  FieldType type = FieldType::str;
  std::string name;
  bool operator==(const TypeEntry&) const = default;
  static constexpr auto fields() {
    return std::tuple{&TypeEntry::number, &TypeEntry::type, &TypeEntry::name};
  }
};

// `dblineno`: the lines taken by the current or last load.
struct LineCount {
  int line = 0;
  bool operator==(const LineCount&) const = default;
  static constexpr auto fields() { return std::tuple{&LineCount::line}; }
};

// `continue`, `insmode`: present or absent.
struct Flag {
  bool operator==(const Flag&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

// Which row-indexed table shift_rows() moves.
enum class RowTable { field, txtfield };

// Everything formdraw knows about the layout being designed, and the little
// state its editor keeps: eighteen ordered tables of records, public so that
// every part works on them with the table operations. Records are values: a
// record read from a table is a copy.
//
// The tables' names, order, start contents and places in a layout file are
// listed once, in layout_tables.h; everything that handles all tables alike
// walks that list.
//
// `field`, `txtfield`, `tempfield` and `tempminfield` keep an index by row,
// so the records of a few rows (the rows on screen, one row of a check) are
// found without visiting the others: use scan_rows / for_each_in_rows on
// them, or the lookups below.
class LayoutModel {
 public:
  // Every table with its start contents.
  LayoutModel();

  platform::OrderedTable<Field> field{row_of<Field>};
  platform::OrderedTable<FieldAct> field_act;
  platform::OrderedTable<TxtField> txtfield{row_of<TxtField>};
  platform::OrderedTable<FieldValue> value;
  platform::OrderedTable<WindowSize> windowsize;
  platform::OrderedTable<RowCol> windowpos;
  platform::OrderedTable<PasteBox> pastebox;
  platform::OrderedTable<OneText> separator;
  platform::OrderedTable<NotesFormat> notes_format;
  platform::OrderedTable<Field> tempfield{row_of<Field>};
  platform::OrderedTable<Field> tempminfield{row_of<Field>};
  platform::OrderedTable<RowCol> windowstart;
  platform::OrderedTable<RowCol> mycursord;
  platform::OrderedTable<TypeEntry> types;
  platform::OrderedTable<OneText> filename;
  platform::OrderedTable<Flag> continue_flag;  // the table `continue`
  platform::OrderedTable<LineCount> dblineno;
  platform::OrderedTable<Flag> insmode;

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

 private:
  template <typename T>
  static int row_of(const T& record) {
    return record.row;
  }

  std::string current_path_;  // set_current_file_on_disk's path
};

// The record vocabulary of the layout model: all eighteen tables.
const platform::Vocabulary& layout_vocabulary();

// The `field` and `txtfield` shapes of a generic record, or nothing when it
// has another shape (the table name is not looked at).
std::optional<Field> field_from(const platform::Record& record);
std::optional<TxtField> txtfield_from(const platform::Record& record);

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_LAYOUT_MODEL_H_
