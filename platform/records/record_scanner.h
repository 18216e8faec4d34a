#ifndef PLATFORM_RECORDS_RECORD_SCANNER_H_
#define PLATFORM_RECORDS_RECORD_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/records/record_text.h"

namespace platform {

namespace record_scanner_internal {

// Characters by what they do to a scan: one table look-up per character
// instead of a chain of comparisons.
enum CharClass : uint8_t { kOther, kBlank, kNameChar, kTextStop };

struct CharClasses {
  CharClass of[256] = {};
  constexpr CharClasses() {
    of[static_cast<uint8_t>(' ')] = kBlank;
    of[static_cast<uint8_t>('\t')] = kBlank;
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

inline constexpr CharClasses kClasses{};

inline CharClass char_class(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

}  // namespace record_scanner_internal

// A cursor over one record line (record_text.h), taking its tokens one at a
// time. read_record builds generic records with it; a reader that knows the
// shape of the records it expects most can read them with it straight into
// its own structs, and then accepts exactly the lines read_record accepts.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view line) : line_(line) {}

  void skip_blanks() {
    while (pos_ < line_.size() &&
           record_scanner_internal::char_class(line_[pos_]) == record_scanner_internal::kBlank) {
      ++pos_;
    }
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

  // Skips blanks, then takes a bare name (possibly empty).
  std::string_view name() {
    skip_blanks();
    size_t start = pos_;
    while (pos_ < line_.size() &&
           record_scanner_internal::char_class(line_[pos_]) == record_scanner_internal::kNameChar)
      ++pos_;
    return line_.substr(start, pos_ - start);
  }

  // Skips blanks, then takes a decimal integer of the 16-bit range.
  bool integer(int* out) {
    skip_blanks();
    bool negative = pos_ < line_.size() && line_[pos_] == '-';
    if (negative) ++pos_;
    size_t start = pos_;
    long value = 0;
    for (; pos_ < line_.size(); ++pos_) {
      unsigned digit = static_cast<unsigned char>(line_[pos_]) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
      if (value > -static_cast<long>(kMinRecordInteger)) return false;  // out of range already
    }
    if (pos_ == start) return false;
    if (negative) value = -value;
    if (value < kMinRecordInteger || value > kMaxRecordInteger) return false;
    *out = static_cast<int>(value);
    return true;
  }

  // Skips blanks, then takes a quoted text into *out. The text ends at its
  // closing quote or at the end of the line; a text cut off by the line's
  // end leaves nothing for the rest of the record, so such a line is never
  // a record.
  bool text(std::string* out) {
    if (!take('"')) return false;
    out->clear();
    while (pos_ < line_.size()) {
      // Plain characters go over in one piece.
      size_t stop = pos_;
      while (stop < line_.size() &&
             record_scanner_internal::char_class(line_[stop]) != record_scanner_internal::kTextStop)
        ++stop;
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

  // Nothing but blanks is left: the record ended where it should.
  bool at_record_end() {
    skip_blanks();
    return at_end();
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_RECORD_SCANNER_H_
