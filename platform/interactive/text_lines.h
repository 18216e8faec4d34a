#ifndef PLATFORM_INTERACTIVE_TEXT_LINES_H_
#define PLATFORM_INTERACTIVE_TEXT_LINES_H_

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A place in a text: a line (from 0) and a column in it (from 0; the column
// after the line's last character is its end).
struct TextPos {
  size_t line = 0;
  size_t col = 0;
  auto operator<=>(const TextPos&) const = default;
};

// The text of the editor and viewer as its lines, without their line ends.
// Moving and showing a screenful touch only the lines concerned, and a change
// rebuilds only the lines it touches, so the size of the text does not slow
// them down. There is always at least one (maybe empty) line.
class TextLines {
 public:
  TextLines() : lines_(1) {}
  // Lines are split at "\n"; a text ending in "\n" ends with an empty line.
  explicit TextLines(std::string_view text);

  size_t line_count() const { return lines_.size(); }
  const std::string& line(size_t index) const { return lines_[index]; }
  // The whole text again, lines joined by "\n".
  std::string text() const;

  // The place of a character offset, each line end counting as one
  // character; an offset past the end gives the end of the text.
  TextPos position_of(size_t offset) const;
  TextPos end() const { return {lines_.size() - 1, lines_.back().size()}; }
  // The place one character further on or back, across line ends; the
  // text's end and start stay where they are.
  TextPos next(TextPos at) const;
  TextPos previous(TextPos at) const;
  // The character at a place; "\n" at a line's end, 0 at the text's end.
  char char_at(TextPos at) const;

  // Inserts a text (which may hold line ends) and gives the place after it.
  TextPos insert(TextPos at, std::string_view text);
  // Removes up to `count` characters from a place on (a line end counts as
  // one) and gives back what was removed.
  std::string erase(TextPos at, size_t count);

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_TEXT_LINES_H_
