/*
 * Writes the editor's top line as fields at fixed cells of a one-row window. Each drawing function
 * makes a PositionLineWriter, which switches to that window and on destruction goes back to the
 * one that was current. draw_position_line lays down the labels and mode word, then has
 * refresh_position_line fill in the numbers and what lies under the cursor. The latter takes
 * everything from the model, so it can be called again at any time.
 */
#include "formdraw/editor/position_line.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "formdraw/kit/window_numbers.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

constexpr int kLineWidth = 80;
// The labels leave cells 4 to 9 free for the row, and the column's number starts right after them
// at cell 14.
constexpr char kLabels[] = "ROW:      COL:";
constexpr int kLabelsLength = 30;
// The numbers get five cells: every row and column the form has fits.
constexpr int kRowCell = 4;
constexpr int kColCell = 14;
// Five digits hold the largest 16-bit position.
constexpr int kNumberLength = 5;
constexpr int kModeCell = 20;
constexpr int kModeLength = 9;
constexpr int kChangedCell = 29;
constexpr int kUnderCell = 30;
constexpr int kTypeNameLength = 8;
constexpr int kFieldNameCell = 38;
constexpr int kFieldNameLength = 42;
constexpr int kTextCell = 31;
constexpr int kTextLength = 49;

// Writes into the position line, switching to it and back.
class PositionLineWriter {
 public:
  // The caller's window is noted before the switch; noted after it, the destructor would return to
  // the position line itself.
  explicit PositionLineWriter(platform::Platform& p)
      : p_(p), caller_(p.windows().current_or_null()) {
    p_.switch_window(kPositionLineWindow);
  }
  ~PositionLineWriter() {
    if (caller_ != nullptr) p_.windows().make_current(caller_);
  }
  // A copy would have a destructor of its own and switch windows back a second time.
  PositionLineWriter(const PositionLineWriter&) = delete;
  PositionLineWriter& operator=(const PositionLineWriter&) = delete;

  // A field of the line, cut at its last cell; one starting past it is not
  // written at all.
  void put(int cell, int length, std::string_view text) {
    // A text of length 48 has its closing quote at cell 31 + 48 = 79, the last one; with length 49
    // it would be at cell 80 and is left out.
    if (cell >= kLineWidth) return;
    p_.write_field(0, cell, std::min(length, kLineWidth - cell), text);
  }

 private:
  platform::Platform& p_;
  const platform::Window* caller_;
};

// Fields are looked at before texts, so a field wins where both cover the cursor. The callbacks
// cannot stop the iteration, so `done` makes them ignore whatever follows the first match.
void write_under_cursor(PositionLineWriter& line, const LayoutModel& model, RowCol cursor) {
  bool done = false;
  model.field.for_each_in_rows(cursor.row, cursor.row, [&](const Field& f) {
    // A field at column 10 with length 5 covers columns 10 to 14; column 15 is already outside it.
    if (done || cursor.col < f.col || cursor.col >= f.col + f.length) return;
    std::optional<TypeEntry> type = model.type_by_fieldtype(f.type);
    // Type and name together span cells 30 to 79, so nothing of an earlier text remains; a type
    // that is not found gives an empty name.
    line.put(kUnderCell, kTypeNameLength, type ? type->name : "");
    line.put(kFieldNameCell, kFieldNameLength, f.name);
    done = true;
  });
  if (done) return;
  // The cell just after a text counts as on it: typing there extends it.
  model.txtfield.for_each_in_rows(cursor.row, cursor.row, [&](const TxtField& t) {
    if (done || cursor.col < t.col || cursor.col > t.col + t.length) return;
    line.put(kUnderCell, 1, "\"");
    line.put(kTextCell, kTextLength, t.text);
    // Comes after the text, whose field spans this cell as well and would overwrite the quote.
    line.put(kTextCell + t.length, 1, "\"");
    done = true;
  });
  if (!done) line.put(kUnderCell, kLineWidth - kUnderCell, "");
}

void write_mode_word(PositionLineWriter& line, const LayoutModel& model) {
  // The mere presence of a record in insmode means insert mode. The longer word fills cells 20 to
  // 28 and stops just before the changed mark.
  line.put(kModeCell, kModeLength, model.insmode.empty() ? "overwrite" : "insert");
}

}  // namespace

void refresh_position_line(platform::Platform& p, const LayoutModel& model) {
  if (p.key_waiting()) return;
  const RowCol* cursor = model.mycursord.first();
  if (cursor == nullptr) return;
  PositionLineWriter line(p);
  line.put(kRowCell, kNumberLength, platform::int_to_str(cursor->row));
  line.put(kColCell, kNumberLength, platform::int_to_str(cursor->col));
  write_under_cursor(line, model, *cursor);
}

void draw_position_line(platform::Platform& p, const LayoutModel& model) {
  {
    // The labels' field spans cells 0 to 29, including those of the numbers, the mode word and the
    // changed mark, so it has to be written first.
    PositionLineWriter line(p);
    line.put(0, kLabelsLength, kLabels);
    write_mode_word(line, model);
  }
  refresh_position_line(p, model);
}

void draw_mode_word(platform::Platform& p, const LayoutModel& model) {
  PositionLineWriter line(p);
  write_mode_word(line, model);
}

void draw_changed_mark(platform::Platform& p, bool changed) {
  PositionLineWriter line(p);
  line.put(kChangedCell, 1, changed ? "*" : " ");
}

}  // namespace formdraw
