#ifndef PLATFORM_RECORDS_VOCABULARY_H_
#define PLATFORM_RECORDS_VOCABULARY_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FieldKind { integer, text, name, text_list };

// The kind of one record field; a name field lists the names it allows.
struct FieldSpec {
  FieldKind kind = FieldKind::integer;
  std::vector<std::string> names;
};

inline FieldSpec integer_field() { return {FieldKind::integer, {}}; }
inline FieldSpec text_field() { return {FieldKind::text, {}}; }
inline FieldSpec text_list_field() { return {FieldKind::text_list, {}}; }
inline FieldSpec name_field(std::vector<std::string> names) {
  return {FieldKind::name, std::move(names)};
}

// The tables a reader accepts, each with the kinds of its fields. Table
// names are case-sensitive.
class Vocabulary {
 public:
  Vocabulary() = default;
  Vocabulary(std::initializer_list<std::pair<std::string, std::vector<FieldSpec>>> tables) {
    for (const auto& [table, fields] : tables) add(table, fields);
  }

  // Adds a table, or redefines it when it is there already.
  void add(std::string table, std::vector<FieldSpec> fields) {
    for (Table& t : tables_) {
      if (t.name == table) {
        t.fields = std::move(fields);
        return;
      }
    }
    tables_.push_back({std::move(table), std::move(fields)});
  }

  // The fields of a table, or null when the vocabulary has no such table.
  // (A plain list: vocabularies have a few dozen tables at most, and most
  // names differ in length already.)
  const std::vector<FieldSpec>* find(std::string_view table) const {
    for (const Table& t : tables_) {
      if (t.name.size() == table.size() && t.name == table) return &t.fields;
    }
    return nullptr;
  }

 private:
  struct Table {
    std::string name;
    std::vector<FieldSpec> fields;
  };
  std::vector<Table> tables_;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_VOCABULARY_H_
