#ifndef FORMDRAW_MODEL_LAYOUT_TABLES_H_
#define FORMDRAW_MODEL_LAYOUT_TABLES_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "formdraw/model/layout_model.h"
#include "platform/records/record.h"
#include "platform/records/record_text.h"
#include "platform/records/vocabulary.h"

namespace formdraw {

// What the layout editor's undo logs of a table.
enum class Undo {
  none,     // nothing: no key of the layout editor changes the table
  records,  // every record that comes or goes
  single,   // the same, of a table of one record at most; a step that leaves
            // it as it began is no change of it
};

// One table of the layout model: its name in files, where the model keeps
// it, its place in a layout file, its start contents and what undo logs of
// it.
template <typename T, Undo U = Undo::none>
struct LayoutTable {
  using Shape = T;
  static constexpr Undo undo = U;
  const char* name;
  platform::OrderedTable<T> LayoutModel::*member;
  // The table's section in a layout file (1 to 9, the writer's order); 0 for
  // the program's own state, which only dd.dat holds. The tables with a
  // section are the ones a load replaces.
  int file_section = 0;
  std::vector<T> start = {};
};

// The number of table sections of a layout file.
inline constexpr int kLayoutFileSections = 9;

// The eighteen tables in their fixed order, the order of dd.dat.
inline const auto& layout_tables() {
  using M = LayoutModel;
  static const auto tables = std::tuple{
      LayoutTable<Field, Undo::records>{"field", &M::field, 1},
      LayoutTable<FieldAct>{"field_act", &M::field_act, 3},
      LayoutTable<TxtField, Undo::records>{"txtfield", &M::txtfield, 2},
      LayoutTable<FieldValue>{"value", &M::value, 4},
      LayoutTable<WindowSize, Undo::single>{"windowsize", &M::windowsize, 5, {{20, 77}}},
      LayoutTable<RowCol, Undo::single>{"windowpos", &M::windowpos, 6},
      LayoutTable<PasteBox>{"pastebox", &M::pastebox, 7},
      LayoutTable<OneText>{"separator", &M::separator, 8},
      LayoutTable<NotesFormat>{"notes_format", &M::notes_format, 9},
      LayoutTable<Field>{"tempfield", &M::tempfield},
      LayoutTable<Field>{"tempminfield", &M::tempminfield},
      LayoutTable<RowCol>{"windowstart", &M::windowstart, 0, {{0, 0}}},
      LayoutTable<RowCol>{"mycursord", &M::mycursord, 0, {{0, 0}}},
      LayoutTable<TypeEntry>{"types",
                             &M::types,
                             0,
                             {{1, FieldType::int_, "integer"},
                              {2, FieldType::real, "real"},
                              {3, FieldType::str, "string"}}},
      LayoutTable<OneText>{"filename", &M::filename},
      LayoutTable<Flag>{"continue", &M::continue_flag},
      LayoutTable<LineCount>{"dblineno", &M::dblineno},
      LayoutTable<Flag, Undo::single>{"insmode", &M::insmode, 0, {{}}},  // insert mode on
  };
  return tables;
}

using LayoutTableList = std::remove_cvref_t<decltype(layout_tables())>;
inline constexpr size_t kLayoutTableCount = std::tuple_size_v<LayoutTableList>;

// Calls visit(table) for each LayoutTable of the list, in its order.
template <typename Visit>
void for_each_layout_table(Visit&& visit) {
  std::apply([&visit](const auto&... table) { (visit(table), ...); }, layout_tables());
}

// ---- Something kept per table, such as a copy of its records: one
// Of<shape> per table of the list, or per table undo logs, in its order.

namespace per_table {

template <template <typename> class Of, typename List>
struct Each;
template <template <typename> class Of, typename... Tables>
struct Each<Of, std::tuple<Tables...>> {
  using type = std::tuple<Of<typename Tables::Shape>...>;
};

template <size_t I>
using TableAt = std::tuple_element_t<I, LayoutTableList>;

// The places in the list of the tables undo logs.
inline constexpr auto kLogged = []<size_t... I>(std::index_sequence<I...>) {
  std::array<size_t, ((TableAt<I>::undo != Undo::none ? 1 : 0) + ... + 0)> places{};
  size_t n = 0;
  ((TableAt<I>::undo != Undo::none ? void(places[n++] = I) : void()), ...);
  return places;
}
(std::make_index_sequence<kLayoutTableCount>{});

template <template <typename> class Of, typename Logged>
struct EachLogged;
template <template <typename> class Of, size_t... K>
struct EachLogged<Of, std::index_sequence<K...>> {
  using type = std::tuple<Of<typename TableAt<kLogged[K]>::Shape>...>;
};

}  // namespace per_table

template <template <typename> class Of>
using PerLayoutTable = typename per_table::Each<Of, LayoutTableList>::type;
template <template <typename> class Of>
using PerLoggedTable =
    typename per_table::EachLogged<Of, std::make_index_sequence<per_table::kLogged.size()>>::type;

// Calls visit(table, kept) for each LayoutTable of the list and its element
// of `kept`, a PerLayoutTable.
template <typename Kept, typename Visit>
void for_each_layout_table(Kept& kept, Visit&& visit) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (visit(std::get<I>(layout_tables()), std::get<I>(kept)), ...);
  }
  (std::make_index_sequence<kLayoutTableCount>{});
}

// The same for each table undo logs and its elements of `kept` and `more`,
// PerLoggedTables.
template <typename Kept, typename Visit>
void for_each_logged_table(Kept& kept, Visit&& visit) {
  [&]<size_t... K>(std::index_sequence<K...>) {
    (visit(std::get<per_table::kLogged[K]>(layout_tables()), std::get<K>(kept)), ...);
  }
  (std::make_index_sequence<per_table::kLogged.size()>{});
}
template <typename Kept, typename More, typename Visit>
void for_each_logged_table(Kept& kept, More& more, Visit&& visit) {
  [&]<size_t... K>(std::index_sequence<K...>) {
    (visit(std::get<per_table::kLogged[K]>(layout_tables()), std::get<K>(kept), std::get<K>(more)),
     ...);
  }
  (std::make_index_sequence<per_table::kLogged.size()>{});
}

// ---- Record shapes as generic records, field by field as fields() lists
// them: integers as integers, texts as texts, a fieldtype as its name.

namespace record_fields {

template <typename MemberPointer>
struct MemberOf;
template <typename Class, typename Member>
struct MemberOf<Member Class::*> {
  using type = Member;
};

template <typename Member>
platform::FieldSpec spec() {
  if constexpr (std::is_same_v<Member, int>) {
    return platform::integer_field();
  } else if constexpr (std::is_same_v<Member, std::string>) {
    return platform::text_field();
  } else {
    static_assert(std::is_same_v<Member, FieldType>);
    return platform::name_field({"int", "str", "real"});
  }
}

inline platform::Value to_value(int n) { return platform::Value::integer(n); }
inline platform::Value to_value(const std::string& s) { return platform::Value::text(s); }
inline platform::Value to_value(FieldType t) { return platform::Value::name(fieldtype_name(t)); }

inline bool from_value(const platform::Value& v, int* n) {
  if (v.kind() != platform::Value::Kind::integer) return false;
  *n = v.as_integer();
  return true;
}
inline bool from_value(const platform::Value& v, std::string* s) {
  if (v.kind() != platform::Value::Kind::text) return false;
  *s = v.as_text();
  return true;
}
inline bool from_value(const platform::Value& v, FieldType* t) {
  if (v.kind() != platform::Value::Kind::name) return false;
  std::optional<FieldType> type = fieldtype_from_name(v.as_text());
  if (!type) return false;
  *t = *type;
  return true;
}

inline void append_text(int n, std::string* out) { platform::append_integer_text(n, out); }
inline void append_text(const std::string& s, std::string* out) {
  platform::append_quoted_text(s, out);
}
inline void append_text(FieldType t, std::string* out) { out->append(fieldtype_name(t)); }

}  // namespace record_fields

// The field kinds of a record shape, for the vocabulary.
template <typename T>
std::vector<platform::FieldSpec> field_specs() {
  return std::apply(
      [](auto... member) {
        return std::vector<platform::FieldSpec>{
            record_fields::spec<typename record_fields::MemberOf<decltype(member)>::type>()...};
      },
      T::fields());
}

// `record` as a generic record of the table `table`.
template <typename T>
platform::Record to_record(std::string_view table, const T& record) {
  platform::Record out{std::string(table), {}};
  out.values.reserve(std::tuple_size_v<decltype(T::fields())>);
  std::apply(
      [&](auto... member) { (out.values.push_back(record_fields::to_value(record.*member)), ...); },
      T::fields());
  return out;
}

// Appends the record line of `record` as a record of `table`: the text of
// write_record(to_record(table, record)), formatted straight from the shape
// (the writer's way for layouts of many records).
template <typename T>
void append_record_line(std::string_view table, const T& record, std::string* out) {
  out->append(table);
  if constexpr (std::tuple_size_v < decltype(T::fields()) >> 0) {
    char separator = '(';
    std::apply(
        [&](auto... member) {
          ((out->push_back(separator), separator = ',',
            record_fields::append_text(record.*member, out)),
           ...);
        },
        T::fields());
    out->push_back(')');
  }
}

// A generic record as the shape T, or nothing when its values do not have
// T's kinds (the table name is not looked at).
template <typename T>
std::optional<T> from_record(const platform::Record& record) {
  constexpr auto members = T::fields();
  constexpr size_t count = std::tuple_size_v<decltype(members)>;
  if (record.values.size() != count) return std::nullopt;
  T out;
  bool fits = [&]<size_t... I>(std::index_sequence<I...>) {
    return (record_fields::from_value(record.values[I], &(out.*std::get<I>(members))) && ...);
  }
  (std::make_index_sequence<count>{});
  if (!fits) return std::nullopt;
  return out;
}

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_LAYOUT_TABLES_H_
