/*
 * Converts text byte by byte and carries the column from one convert() call to the next, so a tab
 * in a later piece still finds its stop.
 */
#include "platform/console/line_writer.h"

#include "platform/text/cp437.h"

namespace platform {

std::string LineWriter::convert(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\n':
        out += newline();
        column_ = 0;
        break;
      case '\r':
        out += '\r';
        column_ = 0;
        break;
      case '\t':
        // Writes at least one space: column 5 goes to 8, and column 8 goes on to 16.
        do {
          out += ' ';
          ++column_;
        } while (column_ % 8 != 0);
        break;
      default:
        if (charset_ != nullptr) {
          out += charset_->glyph(static_cast<uint8_t>(c));
        } else {
          append_utf8(cp437_glyph(static_cast<uint8_t>(c)), &out);
        }
        ++column_;
        break;
    }
  }
  return out;
}

}  // namespace platform
