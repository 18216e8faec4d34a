#include "platform/records/record_text.h"

#include "platform/records/record_scanner.h"

namespace platform {

namespace {

bool read_value(RecordScanner& in, const FieldSpec& spec, Value* value) {
  switch (spec.kind) {
    case FieldKind::integer: {
      int number = 0;
      if (!in.integer(&number)) return false;
      value->set_integer(number);
      return true;
    }
    case FieldKind::text:
      return in.text(value->set_text(Value::Kind::text));
    case FieldKind::name: {
      std::string_view name = in.name();
      if (name.empty()) return false;
      for (const std::string& allowed : spec.names) {
        if (allowed == name) {
          value->set_text(Value::Kind::name)->assign(name);
          return true;
        }
      }
      return false;
    }
    case FieldKind::text_list: {
      std::vector<std::string>* texts = value->set_text_list();
      if (!in.take('[')) return false;
      if (in.take(']')) return true;
      do {
        texts->emplace_back();
        if (!in.text(&texts->back())) return false;
      } while (in.take(','));
      return in.take(']');
    }
  }
  return false;
}

void append_integer_digits(int number, std::string* out) {
  char digits[16];
  int n = 0;
  unsigned long magnitude = number < 0 ? 0UL - static_cast<unsigned long>(static_cast<long>(number))
                                       : static_cast<unsigned long>(number);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) out->push_back('-');
  while (n > 0) out->push_back(digits[--n]);
}

}  // namespace

bool read_record(std::string_view line, const Vocabulary& vocabulary, Record* record) {
  RecordScanner in(line);
  std::string_view table = in.name();
  if (table.empty()) return false;
  const std::vector<FieldSpec>* fields = vocabulary.find(table);
  if (fields == nullptr) return false;
  record->table.assign(table);
  record->values.resize(fields->size());
  if (!fields->empty()) {
    if (!in.take('(')) return false;
    for (size_t i = 0; i < fields->size(); ++i) {
      if (i > 0 && !in.take(',')) return false;
      if (!read_value(in, (*fields)[i], &record->values[i])) return false;
    }
    if (!in.take(')')) return false;
  }
  return in.at_record_end();
}

std::optional<Record> read_record(std::string_view line, const Vocabulary& vocabulary) {
  Record record;
  if (!read_record(line, vocabulary, &record)) return std::nullopt;
  return record;
}

void append_integer_text(int number, std::string* out) { append_integer_digits(number, out); }

void append_quoted_text(std::string_view text, std::string* out) {
  out->push_back('"');
  for (char c : text) {
    switch (c) {
      case '\n':
        out->append("\\n");
        break;
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      case '\r':
        out->push_back(' ');
        break;
      default:
        out->push_back(c);
    }
  }
  out->push_back('"');
}

void append_record_text(const Record& record, std::string* out) {
  out->append(record.table);
  if (record.values.empty()) return;
  out->push_back('(');
  for (size_t i = 0; i < record.values.size(); ++i) {
    if (i > 0) out->push_back(',');
    const Value& value = record.values[i];
    switch (value.kind()) {
      case Value::Kind::integer:
        append_integer_digits(value.as_integer(), out);
        break;
      case Value::Kind::text:
        append_quoted_text(value.as_text(), out);
        break;
      case Value::Kind::name:
        out->append(value.as_text());
        break;
      case Value::Kind::text_list: {
        out->push_back('[');
        const std::vector<std::string>& texts = value.as_text_list();
        for (size_t j = 0; j < texts.size(); ++j) {
          if (j > 0) out->push_back(',');
          append_quoted_text(texts[j], out);
        }
        out->push_back(']');
        break;
      }
    }
  }
  out->push_back(')');
}

std::string write_record(const Record& record) {
  std::string out;
  append_record_text(record, &out);
  return out;
}

}  // namespace platform
