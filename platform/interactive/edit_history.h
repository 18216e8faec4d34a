#ifndef PLATFORM_INTERACTIVE_EDIT_HISTORY_H_
#define PLATFORM_INTERACTIVE_EDIT_HISTORY_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/interactive/text_lines.h"

namespace platform {

// The changes made to a text, for undo and redo without limit. Each change
// keeps only what it removed and what it inserted, never a copy of the text.
class EditHistory {
 public:
  // Replaces `remove_count` characters at `at` with `insert` and records the
  // change (which ends every redo). Returns the place after the inserted
  // text; `cursor_before` is where undo puts the cursor back.
  TextPos change(TextLines* text, TextPos at, size_t remove_count, std::string_view insert,
                 TextPos cursor_before);

  // Take back the newest change, or make the one taken back last again; false
  // when there is none. `cursor` gets where the change leaves the cursor.
  bool undo(TextLines* text, TextPos* cursor);
  bool redo(TextLines* text, TextPos* cursor);

  // True while the text differs from how it started by a change not taken
  // back.
  bool changed() const { return !done_.empty(); }

 private:
  struct Change {
    TextPos at;
    std::string removed;
    std::string inserted;
    TextPos cursor_before;
    TextPos cursor_after;
  };

  std::vector<Change> done_;
  std::vector<Change> undone_;
};

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_EDIT_HISTORY_H_
