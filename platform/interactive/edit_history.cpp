/*
 * Keeps two stacks of changes: change() and redo() push on done_, undo() moves the newest to
 * undone_. Positions hold only if changes are replayed in strict last-in, first-out order and the
 * text is edited through here alone.
 */
#include "platform/interactive/edit_history.h"

namespace platform {

TextPos EditHistory::change(TextLines* text, TextPos at, size_t remove_count,
                            std::string_view insert, TextPos cursor_before) {
  Change c{at, text->erase(at, remove_count), std::string(insert), cursor_before, {}};
  c.cursor_after = text->insert(at, insert);
  TextPos after = c.cursor_after;
  done_.push_back(std::move(c));
  undone_.clear();
  return after;
}

bool EditHistory::undo(TextLines* text, TextPos* cursor) {
  if (done_.empty()) return false;
  Change c = std::move(done_.back());
  done_.pop_back();
  // After "ab" became "xyz", undo erases 3 characters and puts back 2; redo does the reverse.
  text->erase(c.at, c.inserted.size());
  text->insert(c.at, c.removed);
  *cursor = c.cursor_before;
  undone_.push_back(std::move(c));
  return true;
}

bool EditHistory::redo(TextLines* text, TextPos* cursor) {
  if (undone_.empty()) return false;
  Change c = std::move(undone_.back());
  undone_.pop_back();
  text->erase(c.at, c.removed.size());
  text->insert(c.at, c.inserted);
  *cursor = c.cursor_after;
  done_.push_back(std::move(c));
  return true;
}

}  // namespace platform
