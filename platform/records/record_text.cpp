#include "platform/records/record_text.h"

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A cursor over one line.
class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : line_(line) {}

  void skip_blanks() {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
  }
  bool at_end() const { return pos_ >= line_.size(); }

  // Skips blanks, then takes c if it comes next.
  bool take(char c) {
    skip_blanks();
    if (pos_ < line_.size() && line_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::string_view name() {
    skip_blanks();
    size_t start = pos_;
    while (pos_ < line_.size() && is_name_char(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }

  bool integer(int* out) {
    skip_blanks();
    bool negative = pos_ < line_.size() && line_[pos_] == '-';
    if (negative) ++pos_;
    size_t start = pos_;
    long value = 0;
    while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
      value = value * 10 + (line_[pos_] - '0');
      if (value > -static_cast<long>(kMinRecordInteger)) return false;  // out of range already
      ++pos_;
    }
    if (pos_ == start) return false;
    if (negative) value = -value;
    if (value < kMinRecordInteger || value > kMaxRecordInteger) return false;
    *out = static_cast<int>(value);
    return true;
  }

  // A quoted text. The text ends at its closing quote or at the end of the
  // line; a text cut off by the line's end leaves nothing for the rest of
  // the record, so such a line is never a record.
  bool text(std::string* out) {
    if (!take('"')) return false;
    out->clear();
    while (pos_ < line_.size()) {
      // Plain characters go over in one piece.
      size_t stop = pos_;
      while (stop < line_.size() && line_[stop] != '"' && line_[stop] != '\\' &&
             line_[stop] != '\r') {
        ++stop;
      }
      out->append(line_.data() + pos_, stop - pos_);
      pos_ = stop;
      if (pos_ == line_.size()) break;
      char c = line_[pos_++];
      if (c == '"') return true;
      if (c == '\r') {
        // The writer turns a carriage return into a blank; so does the reader.
        out->push_back(' ');
        continue;
      }
      // A backslash: one of the three escapes, or itself.
      if (pos_ < line_.size()) {
        char next = line_[pos_];
        if (next == 'n' || next == '"' || next == '\\') {
          out->push_back(next == 'n' ? '\n' : next);
          ++pos_;
          continue;
        }
      }
      out->push_back('\\');
    }
    return false;
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

bool read_value(LineScanner& in, const FieldSpec& spec, Value* value) {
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
  LineScanner in(line);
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
  in.skip_blanks();
  return in.at_end();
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
