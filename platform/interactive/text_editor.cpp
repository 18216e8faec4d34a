/*
 * Turns key presses into cursor moves, searches and edits of a text held as lines, and draws the
 * part in view. handle_key offers a key first to the moves, then to finding and last, unless the
 * text is read-only, to the edits. Typing, pasting and deleting go through change, which lets the
 * history do the work and say where the cursor lands. Cursor moves end in scroll_into_view, and
 * draw relies on that when it subtracts the view's origin.
 */
#include "platform/interactive/text_editor.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/interactive/bottom_line.h"
#include "platform/text/strings.h"

namespace platform {

namespace {

constexpr size_t kTabWidth = 8;

// Bytes from 128 up count as part of a word. The cast comes first because char may be signed,
// which would make them negative.
bool is_word_char(char c) {
  auto b = static_cast<uint8_t>(c);
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' ||
         b >= 128;
}

// Upper case of every byte, made once: finding compares every character of
// the text.
const std::array<uint8_t, 256>& upper_table() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = to_upper(static_cast<uint8_t>(b));
    return t;
  }();
  return table;
}

}  // namespace

TextEditor::TextEditor(Platform& p, std::string_view text, bool read_only, TextArea area)
    : p_(p), text_(text), read_only_(read_only), area_(area) {}

void TextEditor::move_to_offset(size_t offset) { move_to(text_.position_of(offset)); }

bool TextEditor::handle_key(const KeyPress& key) {
  if (key.paste) {
    if (read_only_) return false;
    paste(p_.pasted_text());
    return true;
  }
  if (handle_move(key)) return true;
  if (key.is_char(ctrl_letter('F'))) {
    ask_find();
    return true;
  }
  if (key.is_scan(kScanF3) || key.is_char(ctrl_letter('L'))) {
    if (find_text_.empty()) {
      ask_find();
    } else {
      // Starting one character on keeps the match under the cursor from being found again: "aa" in
      // "aaa" is found at column 0, then at 1.
      find_from(text_.next(cursor_));
    }
    return true;
  }
  return !read_only_ && handle_edit(key);
}

bool TextEditor::handle_move(const KeyPress& key) {
  if (!key.extended) return false;
  const std::string& line = text_.line(cursor_.line);
  switch (key.code) {
    case kScanUp:
      if (cursor_.line > 0) move_vertically(cursor_.line - 1);
      return true;
    case kScanDown:
      if (cursor_.line + 1 < text_.line_count()) move_vertically(cursor_.line + 1);
      return true;
    case kScanLeft:
      move_to(text_.previous(cursor_));
      return true;
    case kScanRight:
      move_to(text_.next(cursor_));
      return true;
    case kScanHome:
      move_to({cursor_.line, 0});
      return true;
    case kScanEnd:
      move_to({cursor_.line, line.size()});
      return true;
    case kScanPgUp:
      page(false);
      return true;
    case kScanPgDn:
      page(true);
      return true;
    case kScanCtrlHome:
      move_to({0, 0});
      return true;
    case kScanCtrlEnd:
      move_to(text_.end());
      return true;
    case kScanCtrlLeft:
      move_to(word_left(cursor_));
      return true;
    case kScanCtrlRight:
      move_to(word_right(cursor_));
      return true;
    default:
      return false;
  }
}

bool TextEditor::handle_edit(const KeyPress& key) {
  if (key.printable()) {
    type(std::string(1, static_cast<char>(key.code)));
  } else if (key.is_char(kCharTab)) {
    // Fills up to the next multiple of 8: at column 10 that is 6 blanks, up to column 16.
    type(std::string(kTabWidth - cursor_.col % kTabWidth, ' '));
  } else if (key.is_char(kCharEnter)) {
    change(cursor_, 0, "\n");
  } else if (key.is_char(kCharBackspace)) {
    // previous() stays put at the text's start, so without this test Backspace there would delete
    // the first character. At column 0 of a later line it joins the two lines.
    if (cursor_ != TextPos{0, 0}) change(text_.previous(cursor_), 1, "");
  } else if (key.is_scan(kScanDel)) {
    if (cursor_ != text_.end()) change(cursor_, 1, "");
  } else if (key.is_scan(kScanIns)) {
    insert_ = !insert_;
  } else if (key.is_char(ctrl_letter('Y'))) {
    delete_line();
  } else if (key.is_char(ctrl_letter('G'))) {
    go_to_line();
  } else if (key.is_char(ctrl_letter('Z'))) {
    TextPos at;
    if (history_.undo(&text_, &at)) move_to(at);
  } else if (key.is_char(ctrl_letter('R'))) {
    TextPos at;
    if (history_.redo(&text_, &at)) move_to(at);
  } else {
    return false;
  }
  return true;
}

void TextEditor::move_to(TextPos at) {
  cursor_ = at;
  goal_col_ = at.col;
  scroll_into_view();
}

// goal_col_ is left alone here, while move_to resets it. From column 40, a line of 10 characters
// puts the cursor at 10, and a longer line after it brings back 40.
void TextEditor::move_vertically(size_t line) {
  cursor_ = {line, std::min(goal_col_, text_.line(line).size())};
  scroll_into_view();
}

void TextEditor::page(bool down) {
  // The view moves by a page and the cursor with it, so it keeps its row on
  // the screen; at the ends of the text the cursor goes as far as it can.
  const size_t rows = static_cast<size_t>(area_.rows);
  const size_t last = text_.line_count() - 1;
  if (down) {
    size_t step = std::min(rows, last - cursor_.line);
    size_t max_top = text_.line_count() > rows ? text_.line_count() - rows : 0;
    top_ = std::min(top_ + step, max_top);
    move_vertically(cursor_.line + step);
  } else {
    size_t step = std::min(rows, cursor_.line);
    top_ -= std::min(top_, step);
    move_vertically(cursor_.line - step);
  }
}

// Passes the rest of the word at the cursor, then everything up to the next word, across line ends
// too. In "ab  cd" column 1 leads to column 4.
TextPos TextEditor::word_right(TextPos at) const {
  const TextPos end = text_.end();
  while (at != end && is_word_char(text_.char_at(at))) at = text_.next(at);
  while (at != end && !is_word_char(text_.char_at(at))) at = text_.next(at);
  return at;
}

// Steps back once first, so that from a word's first character it reaches the word before. The
// last loop tests the character before the place, to stop on a word's first one: in "ab  cd"
// column 4 leads to 0.
TextPos TextEditor::word_left(TextPos at) const {
  const TextPos start{0, 0};
  if (at == start) return at;
  at = text_.previous(at);
  while (at != start && !is_word_char(text_.char_at(at))) at = text_.previous(at);
  while (at != start && is_word_char(text_.char_at(text_.previous(at)))) at = text_.previous(at);
  return at;
}

void TextEditor::change(TextPos at, size_t remove_count, std::string_view insert) {
  move_to(history_.change(&text_, at, remove_count, insert, cursor_));
}

void TextEditor::type(std::string_view chars) {
  size_t remove = 0;
  // Overwriting never swallows a line end: 6 blanks typed 2 characters before it replace those 2
  // and lengthen the line by 4.
  if (!insert_) remove = std::min(chars.size(), text_.line(cursor_.line).size() - cursor_.col);
  change(cursor_, remove, chars);
}

void TextEditor::paste(std::string_view pasted) {
  // Inserted as it stands, whatever the mode, in one change (one undo step);
  // a tab becomes the blanks the Tab key would type there.
  std::string text;
  // Follows the column where each character will land, since a tab's width depends on it: after
  // "ab" pasted at column 0, a tab gives 6 blanks.
  size_t col = cursor_.col;
  for (char c : pasted) {
    if (c == '\t') {
      const size_t blanks = kTabWidth - col % kTabWidth;
      text.append(blanks, ' ');
      col += blanks;
    } else {
      text += c;
      col = c == '\n' ? 0 : col + 1;
    }
  }
  if (!text.empty()) change(cursor_, 0, text);
}

void TextEditor::delete_line() {
  // The line goes with one of its line ends: its own, or for the last line
  // the one before it. A text of one line keeps that line, emptied.
  const size_t line = cursor_.line;
  const size_t length = text_.line(line).size();
  if (line + 1 < text_.line_count()) {
    change({line, 0}, length + 1, "");
  } else if (line > 0) {
    change({line - 1, text_.line(line - 1).size()}, length + 1, "");
    // The change began at the end of the line before; this puts the cursor at that line's start.
    move_to({line - 1, 0});
  } else if (length > 0) {
    change({0, 0}, length, "");
  }
}

void TextEditor::ask_find() {
  std::string answer = find_text_;
  if (!ask_line(p_, "Find: ", &answer) || answer.empty()) return;
  find_text_ = answer;
  find_from(cursor_);
}

// Searches line by line down to the text's end without wrapping round, so a match never spans
// lines. find_text_ must not be empty, since std::search finds an empty pattern anywhere; ask_find
// refuses one.
void TextEditor::find_from(TextPos from) {
  const auto& upper = upper_table();
  auto same = [&upper](char a, char b) {
    return upper[static_cast<uint8_t>(a)] == upper[static_cast<uint8_t>(b)];
  };
  for (size_t i = from.line; i < text_.line_count(); ++i) {
    const std::string& line = text_.line(i);
    size_t start = i == from.line ? from.col : 0;
    if (start > line.size()) continue;
    auto hit = std::search(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(),
                           find_text_.begin(), find_text_.end(), same);
    if (hit != line.end()) {
      move_to({i, static_cast<size_t>(hit - line.begin())});
      return;
    }
  }
  show_notice(p_, concat("Not found: ", find_text_));
}

void TextEditor::go_to_line() {
  std::string answer;
  if (!ask_line(p_, "Go to line: ", &answer)) return;
  size_t number = 0;
  const char* first = answer.data();
  const char* last = answer.data() + answer.size();
  auto [end, error] = std::from_chars(first, last, number);
  if (answer.empty() || error != std::errc() || end != last || number == 0) {
    show_notice(p_, concat("Not a line number: ", answer));
    return;
  }
  move_to({std::min(number, text_.line_count()) - 1, 0});
}

void TextEditor::scroll_into_view() {
  const size_t rows = static_cast<size_t>(area_.rows);
  const size_t cols = static_cast<size_t>(area_.cols);
  if (cursor_.line < top_) top_ = cursor_.line;
  if (cursor_.line >= top_ + rows) top_ = cursor_.line - rows + 1;
  if (cursor_.col < left_) left_ = cursor_.col;
  if (cursor_.col >= left_ + cols) left_ = cursor_.col - cols + 1;
}

void TextEditor::draw() {
  for (int r = 0; r < area_.rows; ++r) {
    std::string_view shown;
    const size_t index = top_ + static_cast<size_t>(r);
    if (index < text_.line_count()) {
      std::string_view line = text_.line(index);
      if (left_ < line.size()) shown = line.substr(left_, static_cast<size_t>(area_.cols));
    }
    p_.write_field(area_.top + r, area_.left, area_.cols, shown);
  }
  p_.set_cursor(area_.top + static_cast<int>(cursor_.line - top_),
                area_.left + static_cast<int>(cursor_.col - left_));
}

}  // namespace platform
