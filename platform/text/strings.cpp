/*
 * Works on texts byte by byte, so lengths and positions count bytes, and case changes go through
 * the code page's own functions. Searches turn a zero-based find result into a position from 1.
 * Operations that can fail say so with false or an empty optional.
 */
#include "platform/text/strings.h"

#include "platform/text/cp437.h"

namespace platform {

std::string concat(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

int str_length(std::string_view text) { return static_cast<int>(text.size()); }

bool front_str(int n, std::string_view text, std::string* front, std::string* rest) {
  // An n of 0 or of the full length is allowed and leaves one side empty. On failure neither
  // output is written.
  if (n < 0 || static_cast<size_t>(n) > text.size()) return false;
  *front = std::string(text.substr(0, n));
  *rest = std::string(text.substr(n));
  return true;
}

std::optional<int> search_char(std::string_view text, char c) {
  size_t pos = text.find(c);
  if (pos == std::string_view::npos) return std::nullopt;
  return static_cast<int>(pos) + 1;
}

// An empty part is found at position 1, even in an empty text.
std::optional<int> search_string(std::string_view text, std::string_view part) {
  size_t pos = text.find(part);
  if (pos == std::string_view::npos) return std::nullopt;
  return static_cast<int>(pos) + 1;
}

std::optional<int> str_to_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  size_t digits_start = i;
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps a long row of digits from overflowing. 32768 itself must pass, because
    // the sign is applied later and -32768 is valid.
    if (value > 32768) return std::nullopt;
    ++i;
  }
  if (i == digits_start) return std::nullopt;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Text after the trailing blanks, as in "12 3", is refused.
  if (i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

std::string int_to_str(int value) { return std::to_string(value); }

uint8_t to_upper(uint8_t c) { return cp437_upper(c); }
uint8_t to_lower(uint8_t c) { return cp437_lower(c); }

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp437_upper(static_cast<uint8_t>(c)));
  return out;
}

std::string format_text(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (char c : format) {
    // Only the format is scanned, so a "%" inside an argument is copied as text: "%/%" with "a%"
    // and "b" gives "a%/b".
    if (c == '%' && next != args.end()) {
      out.append(*next++);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace platform
