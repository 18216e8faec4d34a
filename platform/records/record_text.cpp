#include "platform/records/record_text.h"

#include <cstdint>

namespace platform {

namespace {

// Characters by what they do to a scan: one table look-up per character
// instead of a chain of comparisons.
enum CharClass : uint8_t { kOther, kNameChar, kTextStop };

struct CharClasses {
  CharClass of[256] = {};
  constexpr CharClasses() {
    for (int c = 'a'; c <= 'z'; ++c) of[c] = kNameChar;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = kNameChar;
    for (int c = '0'; c <= '9'; ++c) of[c] = kNameChar;
    of[static_cast<uint8_t>('_')] = kNameChar;
    // Where a text's plain run ends: its closing quote, an escape, a
    // carriage return (read as a blank).
    of[static_cast<uint8_t>('"')] = kTextStop;
    of[static_cast<uint8_t>('\\')] = kTextStop;
    of[static_cast<uint8_t>('\r')] = kTextStop;
  }
};

constexpr CharClasses kClasses{};

CharClass char_class(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

// A cursor over one record line, taking its tokens one at a time.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view line)
      : at_(line.data()), end_(line.data() + line.size()) {}

  void skip_blanks() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t')) ++at_;
  }
  bool at_end() const { return at_ == end_; }
  // Where the scanner stands: the next character's offset in the line.
  size_t offset(std::string_view line) const { return static_cast<size_t>(at_ - line.data()); }

  // Skips blanks, then takes c if it comes next.
  bool take(char c) {
    if (at_ != end_ && *at_ == c) {  // as the writer writes it: no blanks
      ++at_;
      return true;
    }
    skip_blanks();
    if (at_ != end_ && *at_ == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Skips blanks, then takes a bare name (possibly empty).
  std::string_view name() {
    skip_blanks();
    const char* start = at_;
    at_ = skip(at_, kNameChar);
    return std::string_view(start, static_cast<size_t>(at_ - start));
  }

  // Skips blanks, then takes a decimal integer of the 16-bit range.
  bool integer(int* out) {
    skip_blanks();
    const char* p = at_;
    bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    const char* start = p;
    long value = 0;
    for (; p != end_; ++p) {
      unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
      if (value > -static_cast<long>(kMinRecordInteger)) return false;  // out of range already
    }
    if (p == start) return false;
    if (negative) value = -value;
    if (value < kMinRecordInteger || value > kMaxRecordInteger) return false;
    at_ = p;
    *out = static_cast<int>(value);
    return true;
  }

  // Skips blanks, then takes a quoted text into *out. The text ends at its
  // closing quote or at the end of the line; a text cut off by the line's
  // end leaves nothing for the rest of the record, so such a line is never
  // a record.
  bool text(std::string* out) {
    if (!take('"')) return false;
    // Most texts are one plain run up to the closing quote.
    const char* stop = skip_text_run(at_);
    if (stop != end_ && *stop == '"') {
      out->assign(at_, static_cast<size_t>(stop - at_));
      at_ = stop + 1;
      return true;
    }
    out->clear();
    while (at_ != end_) {
      // Plain characters go over in one piece.
      stop = skip_text_run(at_);
      out->append(at_, static_cast<size_t>(stop - at_));
      at_ = stop;
      if (at_ == end_) break;
      char c = *at_++;
      if (c == '"') return true;
      if (c == '\r') {
        // The writer turns a carriage return into a blank; so does the reader.
        out->push_back(' ');
        continue;
      }
      // A backslash: one of the three escapes, or itself.
      if (at_ != end_) {
        char next = *at_;
        if (next == 'n' || next == '"' || next == '\\') {
          out->push_back(next == 'n' ? '\n' : next);
          ++at_;
          continue;
        }
      }
      out->push_back('\\');
    }
    return false;
  }

  // Nothing but blanks is left: the record ended where it should.
  bool at_record_end() {
    skip_blanks();
    return at_end();
  }

 private:
  // The first character from p on that is not of that class (or end_).
  const char* skip(const char* p, CharClass cls) const {
    while (p != end_ && char_class(*p) == cls) ++p;
    return p;
  }
  // The end of a text's plain run from p on.
  const char* skip_text_run(const char* p) const {
    while (p != end_ && char_class(*p) != kTextStop) ++p;
    return p;
  }

  const char* at_;
  const char* end_;
};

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

// Reads the record; when `stop` is given, each token's start (after its
// blanks) is noted there first, so that on failure it holds the offset of
// the token that could not be read.
bool read_record_noting(std::string_view line, const Vocabulary& vocabulary, Record* record,
                        size_t* stop) {
  RecordScanner in(line);
  auto note = [&] {
    if (stop == nullptr) return;
    in.skip_blanks();
    *stop = in.offset(line);
  };
  note();
  std::string_view table = in.name();
  if (table.empty()) return false;
  const std::vector<FieldSpec>* fields = vocabulary.find(table);
  if (fields == nullptr) return false;
  record->table.assign(table);
  record->values.resize(fields->size());
  if (!fields->empty()) {
    note();
    if (!in.take('(')) return false;
    for (size_t i = 0; i < fields->size(); ++i) {
      note();
      if (i > 0 && !in.take(',')) return false;
      note();
      if (!read_value(in, (*fields)[i], &record->values[i])) return false;
    }
    note();
    if (!in.take(')')) return false;
  }
  note();
  return in.at_record_end();
}

}  // namespace

bool read_record(std::string_view line, const Vocabulary& vocabulary, Record* record) {
  return read_record_noting(line, vocabulary, record, nullptr);
}

std::optional<size_t> record_error_offset(std::string_view line, const Vocabulary& vocabulary) {
  Record record;
  size_t stop = 0;
  if (read_record_noting(line, vocabulary, &record, &stop)) return std::nullopt;
  return stop;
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
