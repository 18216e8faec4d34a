/*
 * Implements the layout model's lookups, edits and conversions on top of its ordered tables. Work
 * that treats all tables alike walks for_each_layout_table with a generic lambda, which reaches
 * each table through a member pointer and takes the record shape from the list entry. Lookups hand
 * out copies, so a result outlives later changes to the tables. The current file is held twice, as
 * a `filename` record and as a path beside the tables, and the two are compared whenever the file
 * is to be opened.
 */
#include "formdraw/model/layout_model.h"

#include <climits>
#include <type_traits>

#include "formdraw/model/layout_tables.h"

#include "platform/files/name_charset.h"

namespace formdraw {

using platform::Record;

const char* fieldtype_name(FieldType type) {
  switch (type) {
    case FieldType::int_:
      return "int";
    case FieldType::str:
      return "str";
    case FieldType::real:
      return "real";
  }
  // Reached only by a value outside the enumerators, which is then spelled as a str.
  return "str";
}

std::optional<FieldType> fieldtype_from_name(std::string_view name) {
  if (name == "int") return FieldType::int_;
  if (name == "str") return FieldType::str;
  if (name == "real") return FieldType::real;
  return std::nullopt;
}

LayoutModel::LayoutModel() {
  for_each_layout_table([this](const auto& table) {
    for (const auto& record : table.start) (this->*table.member).append(record);
  });
}

std::optional<Field> LayoutModel::field_named(std::string_view name) const {
  const Field* found = field.find_first([name](const Field& f) { return f.name == name; });
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::vector<Field> LayoutModel::fields_in_rows(int first_row, int last_row) const {
  std::vector<Field> out;
  field.for_each_in_rows(first_row, last_row, [&out](const Field& f) { out.push_back(f); });
  return out;
}

std::vector<TxtField> LayoutModel::txtfields_in_rows(int first_row, int last_row) const {
  std::vector<TxtField> out;
  txtfield.for_each_in_rows(first_row, last_row, [&out](const TxtField& t) { out.push_back(t); });
  return out;
}

std::optional<TxtField> LayoutModel::txtfield_with_text(std::string_view text) const {
  const TxtField* found = txtfield.find_first([text](const TxtField& t) { return t.text == text; });
  if (found == nullptr) return std::nullopt;
  return *found;
}

// Should two entries share a number, the first in table order wins; the same goes for types in the
// lookup below.
std::optional<TypeEntry> LayoutModel::type_by_number(int number) const {
  const TypeEntry* found =
      types.find_first([number](const TypeEntry& t) { return t.number == number; });
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::optional<TypeEntry> LayoutModel::type_by_fieldtype(FieldType type) const {
  const TypeEntry* found = types.find_first([type](const TypeEntry& t) { return t.type == type; });
  if (found == nullptr) return std::nullopt;
  return *found;
}

// With row 2, col 5 and length 3, a piece at row 2, col 8 is the follower; if its length is 4, one
// record of length 7 at col 5 replaces it. The joined record is appended, so it does not take the
// follower's place in the table.
void LayoutModel::store_text_piece(int row, int col, int length, std::string text) {
  std::optional<TxtField> next;
  txtfield.scan_rows(row, row, [&](const TxtField& t, platform::OrderedTable<TxtField>::Seq seq) {
    if (t.row != row || t.col != col + length) return true;
    // The copy comes before the erase because the join below still needs the follower's length and
    // text.
    next = t;
    txtfield.erase(seq);
    return false;
  });
  if (next) {
    txtfield.append({row, col, length + next->length, std::move(text) + next->text});
  } else {
    txtfield.append({row, col, length, std::move(text)});
  }
}

namespace {

template <typename T>
void shift_table_rows(platform::OrderedTable<T>& table, int from_row, int delta) {
  // Moving down by 1 from row 5 takes row 5 along, to row 6. Moving up by 1 starts at row 6, which
  // becomes row 5, while records already in row 5 stay.
  int first = delta > 0 ? from_row : from_row + 1;
  table.scan_rows(first, INT_MAX,
                  [&](const T& record, typename platform::OrderedTable<T>::Seq seq) {
                    T moved = record;
                    moved.row += delta;
                    table.erase(seq);
                    table.insert_front(std::move(moved));
                    return true;
                  });
}

}  // namespace

void LayoutModel::shift_rows(RowTable table, int from_row, int delta) {
  if (table == RowTable::field) {
    shift_table_rows(field, from_row, delta);
  } else {
    shift_table_rows(txtfield, from_row, delta);
  }
}

void LayoutModel::clear_layout() {
  for_each_layout_table([this](const auto& table) {
    if (table.file_section != 0) (this->*table.member).remove_all();
  });
}

void LayoutModel::set_current_file(std::string name) {
  // A path left from an earlier file could otherwise match the new name, and current_file_name
  // would open that file.
  current_path_.clear();
  filename.replace({std::move(name)});
}

void LayoutModel::set_current_file_on_disk(std::string path) {
  // The name is derived first, since the next line moves the path away.
  filename.replace({platform::name_from_disk(path)});
  current_path_ = std::move(path);
}

platform::FileName LayoutModel::current_file_name() const {
  const std::string name = current_file();
  // `filename` is a public table and can change without the path being told; the comparison makes
  // such a stale path give way to the name.
  if (!current_path_.empty() && platform::name_from_disk(current_path_) == name) {
    return platform::FileName::on_disk(current_path_);
  }
  return platform::FileName(name);
}

std::string LayoutModel::current_file() const {
  const OneText* name = filename.first();
  return name == nullptr ? "" : name->text;
}

void LayoutModel::for_each_record(const std::function<void(const Record&)>& visit) const {
  for_each_layout_table([this, &visit](const auto& table) {
    (this->*table.member).for_each([&](const auto& record) {
      visit(to_record(table.name, record));
    });
  });
}

bool LayoutModel::append_record(const Record& record) {
  bool known = false;
  bool appended = false;
  for_each_layout_table([&](const auto& table) {
    // The walk visits every table with no early exit, so `known` turns the remaining visits into
    // no-ops. It is set before the shape is tested: a record with a known name but the wrong shape
    // is refused, not offered to another table.
    if (known || record.table != table.name) return;
    known = true;
    using Shape = typename std::decay_t<decltype(table)>::Shape;
    std::optional<Shape> shaped = from_record<Shape>(record);
    if (!shaped) return;
    (this->*table.member).append(std::move(*shaped));
    appended = true;
  });
  return appended;
}

const platform::Vocabulary& layout_vocabulary() {
  // Built on the first call and shared by all later ones; the language makes this initialization
  // happen once even with several threads.
  static const platform::Vocabulary vocabulary = [] {
    platform::Vocabulary v;
    for_each_layout_table([&v](const auto& table) {
      using Shape = typename std::decay_t<decltype(table)>::Shape;
      v.add(table.name, field_specs<Shape>());
    });
    return v;
  }();
  return vocabulary;
}

std::optional<Field> field_from(const Record& record) { return from_record<Field>(record); }

std::optional<TxtField> txtfield_from(const Record& record) {
  return from_record<TxtField>(record);
}

}  // namespace formdraw
