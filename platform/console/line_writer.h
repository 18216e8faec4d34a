#ifndef PLATFORM_CONSOLE_LINE_WRITER_H_
#define PLATFORM_CONSOLE_LINE_WRITER_H_

#include <string>
#include <string_view>

#include "platform/console/terminal_charset.h"

namespace platform {

// Turns a console program's code-page-437 line output into UTF-8 text: a line
// feed ends the line (as CR LF for a terminal), a carriage return goes back to
// the line's start, a tab moves to the next multiple of 8; every other byte
// shows as its glyph, so no control character of the text reaches the
// terminal. On a terminal of an 8-bit character set the glyphs are that set's
// (see TerminalCharset).
class LineWriter {
 public:
  explicit LineWriter(bool crlf, const TerminalCharset* charset = nullptr)
      : crlf_(crlf), charset_(charset) {}

  std::string convert(std::string_view text);
  // The line ending, for a caller that must start a fresh line.
  std::string_view newline() const { return crlf_ ? "\r\n" : "\n"; }
  int column() const { return column_; }
  void at_line_start() { column_ = 0; }

 private:
  bool crlf_;
  const TerminalCharset* charset_;  // nullptr: UTF-8
  int column_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_LINE_WRITER_H_
