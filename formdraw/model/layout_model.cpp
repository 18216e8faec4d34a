#include "formdraw/model/layout_model.h"

#include <climits>
#include <map>

#include "platform/files/name_charset.h"

namespace formdraw {

using platform::Record;
using platform::Value;

namespace {

template <typename T>
platform::OrderedTable<T> by_row() {
  return platform::OrderedTable<T>([](const T& record) { return record.row; });
}

bool shape_is(const Record& record, std::initializer_list<Value::Kind> kinds) {
  if (record.values.size() != kinds.size()) return false;
  size_t i = 0;
  for (Value::Kind kind : kinds) {
    if (record.values[i++].kind() != kind) return false;
  }
  return true;
}

constexpr Value::Kind kInt = Value::Kind::integer;
constexpr Value::Kind kText = Value::Kind::text;
constexpr Value::Kind kName = Value::Kind::name;

int int_at(const Record& r, size_t i) { return r.values[i].as_integer(); }
const std::string& text_at(const Record& r, size_t i) { return r.values[i].as_text(); }

std::optional<FieldType> type_at(const Record& r, size_t i) {
  return fieldtype_from_name(r.values[i].as_text());
}

// How a generic record goes into its table; false when it has the wrong shape.
using Appender = bool (*)(LayoutModel&, const Record&);

bool append_field_to(platform::OrderedTable<Field>& table, const Record& r) {
  std::optional<Field> field = field_from(r);
  if (!field) return false;
  table.append(std::move(*field));
  return true;
}

bool append_row_col_to(platform::OrderedTable<RowCol>& table, const Record& r) {
  if (!shape_is(r, {kInt, kInt})) return false;
  table.append({int_at(r, 0), int_at(r, 1)});
  return true;
}

bool append_text_to(platform::OrderedTable<OneText>& table, const Record& r) {
  if (!shape_is(r, {kText})) return false;
  table.append({text_at(r, 0)});
  return true;
}

bool append_flag_to(platform::OrderedTable<Flag>& table, const Record& r) {
  if (!r.values.empty()) return false;
  table.append({});
  return true;
}

// The eighteen tables in their fixed order: name, fields, and appender.
struct TableKind {
  const char* name;
  std::vector<platform::FieldSpec> fields;
  Appender append;
};

const std::vector<TableKind>& table_kinds() {
  using platform::integer_field;
  using platform::text_field;
  static const platform::FieldSpec type = platform::name_field({"int", "str", "real"});
  static const std::vector<platform::FieldSpec> field_shape = {text_field(), type, integer_field(),
                                                               integer_field(), integer_field()};
  static const std::vector<TableKind> kinds = {
      {"field", field_shape,
       [](LayoutModel& m, const Record& r) { return append_field_to(m.field, r); }},
      {"field_act",
       {text_field(), text_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kText, kText})) return false;
         m.field_act.append({text_at(r, 0), text_at(r, 1)});
         return true;
       }},
      {"txtfield",
       {integer_field(), integer_field(), integer_field(), text_field()},
       [](LayoutModel& m, const Record& r) {
         std::optional<TxtField> text = txtfield_from(r);
         if (!text) return false;
         m.txtfield.append(std::move(*text));
         return true;
       }},
      {"value",
       {text_field(), text_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kText, kText})) return false;
         m.value.append({text_at(r, 0), text_at(r, 1)});
         return true;
       }},
      {"windowsize",
       {integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kInt, kInt})) return false;
         m.windowsize.append({int_at(r, 0), int_at(r, 1)});
         return true;
       }},
      {"windowpos",
       {integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) { return append_row_col_to(m.windowpos, r); }},
      {"pastebox",
       {integer_field(), integer_field(), integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kInt, kInt, kInt, kInt})) return false;
         m.pastebox.append({int_at(r, 0), int_at(r, 1), int_at(r, 2), int_at(r, 3)});
         return true;
       }},
      {"separator",
       {text_field()},
       [](LayoutModel& m, const Record& r) { return append_text_to(m.separator, r); }},
      {"notes_format",
       {integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kInt, kInt})) return false;
         m.notes_format.append({int_at(r, 0), int_at(r, 1)});
         return true;
       }},
      {"tempfield", field_shape,
       [](LayoutModel& m, const Record& r) { return append_field_to(m.tempfield, r); }},
      {"tempminfield", field_shape,
       [](LayoutModel& m, const Record& r) { return append_field_to(m.tempminfield, r); }},
      {"windowstart",
       {integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) { return append_row_col_to(m.windowstart, r); }},
      {"mycursord",
       {integer_field(), integer_field()},
       [](LayoutModel& m, const Record& r) { return append_row_col_to(m.mycursord, r); }},
      {"types",
       {integer_field(), type, text_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kInt, kName, kText})) return false;
         std::optional<FieldType> t = type_at(r, 1);
         if (!t) return false;
         m.types.append({int_at(r, 0), *t, text_at(r, 2)});
         return true;
       }},
      {"filename",
       {text_field()},
       [](LayoutModel& m, const Record& r) { return append_text_to(m.filename, r); }},
      {"continue",
       {},
       [](LayoutModel& m, const Record& r) { return append_flag_to(m.continue_, r); }},
      {"dblineno",
       {integer_field()},
       [](LayoutModel& m, const Record& r) {
         if (!shape_is(r, {kInt})) return false;
         m.dblineno.append({int_at(r, 0)});
         return true;
       }},
      {"insmode", {}, [](LayoutModel& m, const Record& r) { return append_flag_to(m.insmode, r); }},
  };
  return kinds;
}

const std::map<std::string, Appender, std::less<>>& appenders() {
  static const std::map<std::string, Appender, std::less<>> map = [] {
    std::map<std::string, Appender, std::less<>> m;
    for (const TableKind& kind : table_kinds()) m[kind.name] = kind.append;
    return m;
  }();
  return map;
}

template <typename T, typename ToRecord>
void visit_table(const platform::OrderedTable<T>& table, ToRecord&& to,
                 const std::function<void(const Record&)>& visit) {
  table.for_each([&](const T& record) { visit(to(record)); });
}

}  // namespace

const char* fieldtype_name(FieldType type) {
  switch (type) {
    case FieldType::int_:
      return "int";
    case FieldType::str:
      return "str";
    case FieldType::real:
      return "real";
  }
  return "str";
}

std::optional<FieldType> fieldtype_from_name(std::string_view name) {
  if (name == "int") return FieldType::int_;
  if (name == "str") return FieldType::str;
  if (name == "real") return FieldType::real;
  return std::nullopt;
}

LayoutModel::LayoutModel()
    : field(by_row<Field>()),
      txtfield(by_row<TxtField>()),
      tempfield(by_row<Field>()),
      tempminfield(by_row<Field>()) {
  windowsize.append({20, 77});
  windowstart.append({0, 0});
  mycursord.append({0, 0});
  types.append({1, FieldType::int_, "integer"});
  types.append({2, FieldType::real, "real"});
  types.append({3, FieldType::str, "string"});
  insmode.append({});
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

void LayoutModel::store_text_piece(int row, int col, int length, std::string text) {
  std::optional<TxtField> next;
  txtfield.scan_rows(row, row, [&](const TxtField& t, platform::OrderedTable<TxtField>::Seq seq) {
    if (t.row != row || t.col != col + length) return true;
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
  windowsize.remove_all();
  windowpos.remove_all();
  field.remove_all();
  field_act.remove_all();
  txtfield.remove_all();
  value.remove_all();
  separator.remove_all();
  notes_format.remove_all();
  pastebox.remove_all();
}

void LayoutModel::set_current_file(std::string name) {
  current_path_.clear();
  filename.replace({std::move(name)});
}

void LayoutModel::set_current_file_on_disk(std::string path) {
  filename.replace({platform::name_from_disk(path)});
  current_path_ = std::move(path);
}

platform::FileName LayoutModel::current_file_name() const {
  const std::string name = current_file();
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
  visit_table(
      field, [](const Field& f) { return to_record("field", f); }, visit);
  visit_table(
      field_act, [](const FieldAct& a) { return to_record(a); }, visit);
  visit_table(
      txtfield, [](const TxtField& t) { return to_record(t); }, visit);
  visit_table(
      value, [](const FieldValue& v) { return to_record(v); }, visit);
  visit_table(
      windowsize, [](const WindowSize& s) { return to_record(s); }, visit);
  visit_table(
      windowpos, [](const RowCol& p) { return to_record("windowpos", p); }, visit);
  visit_table(
      pastebox, [](const PasteBox& b) { return to_record(b); }, visit);
  visit_table(
      separator, [](const OneText& s) { return to_record("separator", s); }, visit);
  visit_table(
      notes_format, [](const NotesFormat& n) { return to_record(n); }, visit);
  visit_table(
      tempfield, [](const Field& f) { return to_record("tempfield", f); }, visit);
  visit_table(
      tempminfield, [](const Field& f) { return to_record("tempminfield", f); }, visit);
  visit_table(
      windowstart, [](const RowCol& p) { return to_record("windowstart", p); }, visit);
  visit_table(
      mycursord, [](const RowCol& p) { return to_record("mycursord", p); }, visit);
  visit_table(
      types, [](const TypeEntry& t) { return to_record(t); }, visit);
  visit_table(
      filename, [](const OneText& f) { return to_record("filename", f); }, visit);
  visit_table(
      continue_, [](const Flag& f) { return to_record("continue", f); }, visit);
  visit_table(
      dblineno, [](const LineCount& n) { return to_record(n); }, visit);
  visit_table(
      insmode, [](const Flag& f) { return to_record("insmode", f); }, visit);
}

bool LayoutModel::append_record(const Record& record) {
  auto it = appenders().find(record.table);
  return it != appenders().end() && it->second(*this, record);
}

const platform::Vocabulary& layout_vocabulary() {
  static const platform::Vocabulary vocabulary = [] {
    platform::Vocabulary v;
    for (const TableKind& kind : table_kinds()) v.add(kind.name, kind.fields);
    return v;
  }();
  return vocabulary;
}

const std::vector<std::string>& layout_table_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TableKind& kind : table_kinds()) n.push_back(kind.name);
    return n;
  }();
  return names;
}

Record to_record(std::string_view table, const Field& f) {
  return {std::string(table),
          {Value::text(f.name), Value::name(fieldtype_name(f.type)), Value::integer(f.row),
           Value::integer(f.col), Value::integer(f.length)}};
}

Record to_record(const FieldAct& a) {
  return {"field_act", {Value::text(a.name), Value::text(a.text)}};
}

Record to_record(const TxtField& t) {
  return {"txtfield",
          {Value::integer(t.row), Value::integer(t.col), Value::integer(t.length),
           Value::text(t.text)}};
}

Record to_record(const FieldValue& v) {
  return {"value", {Value::text(v.name), Value::text(v.value)}};
}

Record to_record(const WindowSize& s) {
  return {"windowsize", {Value::integer(s.rows), Value::integer(s.cols)}};
}

Record to_record(std::string_view table, const RowCol& p) {
  return {std::string(table), {Value::integer(p.row), Value::integer(p.col)}};
}

Record to_record(const PasteBox& b) {
  return {"pastebox",
          {Value::integer(b.row), Value::integer(b.col), Value::integer(b.height),
           Value::integer(b.width)}};
}

Record to_record(std::string_view table, const OneText& t) {
  return {std::string(table), {Value::text(t.text)}};
}

Record to_record(const NotesFormat& n) {
  return {"notes_format", {Value::integer(n.offset), Value::integer(n.length)}};
}

Record to_record(const TypeEntry& t) {
  return {"types",
          {Value::integer(t.number), Value::name(fieldtype_name(t.type)), Value::text(t.name)}};
}

Record to_record(const LineCount& n) { return {"dblineno", {Value::integer(n.line)}}; }

Record to_record(std::string_view table, const Flag&) { return {std::string(table), {}}; }

std::optional<Field> field_from(const Record& r) {
  if (!shape_is(r, {kText, kName, kInt, kInt, kInt})) return std::nullopt;
  std::optional<FieldType> type = type_at(r, 1);
  if (!type) return std::nullopt;
  return Field{text_at(r, 0), *type, int_at(r, 2), int_at(r, 3), int_at(r, 4)};
}

std::optional<TxtField> txtfield_from(const Record& r) {
  if (!shape_is(r, {kInt, kInt, kInt, kText})) return std::nullopt;
  return TxtField{int_at(r, 0), int_at(r, 1), int_at(r, 2), text_at(r, 3)};
}

}  // namespace formdraw
