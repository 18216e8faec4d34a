/*
 * Keeps a text as a vector of lines whose line ends are not stored but implied between neighbours.
 * Offsets, steps and counts still treat each line end as one character, which is why the methods
 * add or compare with one extra place per line. Places passed in must lie within the text, since
 * lines are indexed unchecked.
 */
#include "platform/interactive/text_lines.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The text split at its line ends.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

TextLines::TextLines(std::string_view text) : lines_(split_lines(text)) {}

std::string TextLines::text() const {
  // Starts with the number of line ends, one less than the lines; there being at least one line,
  // this cannot wrap.
  size_t size = lines_.size() - 1;
  for (const auto& line : lines_) size += line.size();
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out += lines_[i];
  }
  return out;
}

TextPos TextLines::position_of(size_t offset) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (offset <= lines_[i].size()) return {i, offset};
    offset -= lines_[i].size() + 1;
  }
  return end();
}

TextPos TextLines::next(TextPos at) const {
  if (at.col < lines_[at.line].size()) return {at.line, at.col + 1};
  if (at.line + 1 < lines_.size()) return {at.line + 1, 0};
  return at;
}

TextPos TextLines::previous(TextPos at) const {
  if (at.col > 0) return {at.line, at.col - 1};
  if (at.line > 0) return {at.line - 1, lines_[at.line - 1].size()};
  return at;
}

char TextLines::char_at(TextPos at) const {
  const std::string& line = lines_[at.line];
  if (at.col < line.size()) return line[at.col];
  return at.line + 1 < lines_.size() ? '\n' : '\0';
}

TextPos TextLines::insert(TextPos at, std::string_view text) {
  std::string& line = lines_[at.line];
  size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos) {
    line.insert(at.col, text);
    return {at.line, at.col + text.size()};
  }
  // The line is cut at the place: its head takes the first inserted line, its
  // tail goes after the last one.
  std::vector<std::string> added = split_lines(text.substr(first_end + 1));
  std::string tail = line.substr(at.col);
  line.erase(at.col);
  line.append(text.substr(0, first_end));
  // Taken before the tail is added, or the column would include it: "x\ny" put into "abcd" at
  // column 2 gives "abx" and "ycd", with the place after it at column 1.
  TextPos after{at.line + added.size(), added.back().size()};
  added.back() += tail;
  // This may move the lines in memory and leave the reference `line` dangling, so it comes after
  // the last use of it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.line) + 1,
                std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  return after;
}

std::string TextLines::erase(TextPos at, size_t count) {
  std::string removed;
  size_t line = at.line, col = at.col;
  // Find where the removed part ends, collecting it on the way.
  while (count > 0) {
    const std::string& text = lines_[line];
    size_t here = std::min(count, text.size() - col);
    removed.append(text, col, here);
    count -= here;
    col += here;
    // The last line has no line end to remove, so a count that is too large stops here.
    if (count == 0 || line + 1 == lines_.size()) break;
    removed.push_back('\n');
    --count;
    ++line;
    col = 0;
  }
  if (line == at.line) {
    lines_[line].erase(at.col, col - at.col);
  } else {
    lines_[at.line].erase(at.col);
    // Joins what is left of the last line reached before that line is dropped: erasing 3 from
    // column 2 of "abc", "def" removes "c\nd" and leaves "abef".
    lines_[at.line].append(lines_[line], col);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at.line) + 1,
                 lines_.begin() + static_cast<std::ptrdiff_t>(line) + 1);
  }
  return removed;
}

}  // namespace platform
