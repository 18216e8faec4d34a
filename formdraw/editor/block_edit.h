#ifndef FORMDRAW_EDITOR_BLOCK_EDIT_H_
#define FORMDRAW_EDITOR_BLOCK_EDIT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formdraw/editor/form_view.h"
#include "formdraw/kit/key.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// The status line after Ctrl+C of a selection with fields in it.
inline constexpr char kFieldsNotCopied[] = " Fields are not copied; Ctrl+X moves them.";

// The attribute a selected cell shows, the area picker's.
inline constexpr int kSelectionAttr = 0x30;

// A rectangle of form cells, both corners included.
struct FormRect {
  int row1 = 0;
  int col1 = 0;
  int row2 = 0;
  int col2 = 0;
  int height() const { return row2 - row1 + 1; }
  int width() const { return col2 - col1 + 1; }
  bool operator==(const FormRect&) const = default;
};

// What Ctrl+C or Ctrl+X took: a rectangle of cells, each a character of free
// text or none, and (of a cut) the fields whose first cell lay inside it,
// placed from the rectangle's top-left cell.
struct BlockClipboard {
  int height = 0;
  int width = 0;
  std::vector<std::vector<std::optional<char>>> cells;  // [row][col]
  std::vector<Field> fields;                            // given up by the first paste
};

// The layout editor's blocks: the selection, a rectangle from where the
// first Shift+movement key found the cursor to the cursor, and the clipboard
// it copies to and pastes from, which may outlive it.
class EditorBlocks {
 public:
  explicit EditorBlocks(BlockClipboard& clipboard) : clipboard_(clipboard) {}

  bool selecting() const { return anchor_.has_value(); }
  // The selection's rectangle; only while selecting.
  FormRect selection(const FormView& view) const;

  // A Shift+movement key: the selection starts at the cursor when there is
  // none, then the cursor moves as the plain key moves it. False for any
  // other key.
  bool extend(FormView& view, const Key& key);
  // Ends the selection; its cells show what they hold again.
  void clear(FormView& view);
  // Paints the selected cells (after the key loop's repaint), and gives the
  // cells painted before and no longer selected their own look again.
  void show(FormView& view);

  // Ctrl+C: the selection's free text to the clipboard; true when fields lay
  // in it (they are not copied).
  bool copy(FormView& view);
  // Ctrl+X: the selection's free text and fields to the clipboard, and gone
  // from the form.
  void cut(FormView& view);
  // Del: the selection's free text and fields gone.
  void erase(FormView& view);
  // Ctrl+V: the clipboard with its top-left cell at the cursor; its cells
  // replace the free text of the target (blank cells blank it), and the
  // fields of a cut are placed, on the first paste only. Refused whole, with
  // nothing changed, when the rectangle or a field would reach beyond the
  // form's last row or column (an empty message) or a field would clash with
  // one placed (the load check's message). Nothing when the clipboard is
  // empty (an empty message too).
  std::optional<std::string> paste(FormView& view);

  // A note on a status line of its own until the next key, when end_note
  // removes it.
  void note(platform::Platform& p, std::string_view text);
  void end_note(platform::Platform& p);

 private:
  bool noting_ = false;
  std::optional<RowCol> anchor_;
  std::optional<FormRect> shown_;  // painted by show()
  BlockClipboard& clipboard_;
};

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_BLOCK_EDIT_H_
