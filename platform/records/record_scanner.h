#ifndef PLATFORM_RECORDS_RECORD_SCANNER_H_
#define PLATFORM_RECORDS_RECORD_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/records/record_text.h"

namespace platform {

namespace record_scanner_internal {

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

inline constexpr CharClasses kClasses{};

inline CharClass char_class(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

}  // namespace record_scanner_internal

// A cursor over one record line (record_text.h), taking its tokens one at a
// time. read_record builds generic records with it; a reader that knows the
// shape of the records it expects most can read them with it straight into
// its own structs, and then accepts exactly the lines read_record accepts.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view line)
      : at_(line.data()), end_(line.data() + line.size()) {}

  void skip_blanks() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t')) ++at_;
  }
  bool at_end() const { return at_ == end_; }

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
    at_ = skip(at_, record_scanner_internal::kNameChar);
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

  // The same, without making a string of a plain text: *out is a view into
  // the line when the text has no escapes and no carriage returns (as most
  // have), else into *scratch, which then holds the text as text() gives it.
  bool text(std::string_view* out, std::string* scratch) {
    const char* before = at_;
    if (!take('"')) return false;
    const char* stop = skip_text_run(at_);
    if (stop != end_ && *stop == '"') {
      *out = std::string_view(at_, static_cast<size_t>(stop - at_));
      at_ = stop + 1;
      return true;
    }
    at_ = before;
    if (!text(scratch)) return false;
    *out = *scratch;
    return true;
  }

  // Nothing but blanks is left: the record ended where it should.
  bool at_record_end() {
    skip_blanks();
    return at_end();
  }

 private:
  // The first character from p on that is not of that class (or end_).
  const char* skip(const char* p, record_scanner_internal::CharClass cls) const {
    while (p != end_ && record_scanner_internal::char_class(*p) == cls) ++p;
    return p;
  }
  // The end of a text's plain run from p on. Eight bytes at a time while
  // eight are left: a byte equal to one of the stops becomes zero in one of
  // three words, and the lowest byte flagged by the zero-byte test is the
  // first such byte (the test flags no false byte before a true one).
  const char* skip_text_run(const char* p) const {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    while (end_ - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      uint64_t found = 0;
      for (uint64_t stop : {uint64_t{'"'}, uint64_t{'\\'}, uint64_t{'\r'}}) {
        uint64_t x = word ^ (stop * kOnes);
        found |= (x - kOnes) & ~x & kHighs;
      }
      if (found != 0) return p + __builtin_ctzll(found) / 8;
      p += 8;
    }
    while (p != end_ &&
           record_scanner_internal::char_class(*p) != record_scanner_internal::kTextStop) {
      ++p;
    }
    return p;
  }

  const char* at_;
  const char* end_;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_RECORD_SCANNER_H_
