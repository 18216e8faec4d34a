#ifndef FORMDRAW_EDITOR_LAYOUT_HISTORY_H_
#define FORMDRAW_EDITOR_LAYOUT_HISTORY_H_

#include <cstddef>
#include <vector>

#include "formdraw/editor/text_cuts.h"
#include "formdraw/model/layout_model.h"
#include "platform/records/table_change.h"

namespace formdraw {

// What one user action of the layout editor changed in the tables its keys
// change, and where the form cursor stood before and after it.
struct LayoutStep {
  platform::TableChanges<Field> field;
  platform::TableChanges<TxtField> txtfield;  // with texts cut by text_cuts
  std::vector<TextCut> text_cuts;
  platform::TableChanges<WindowSize> windowsize;
  platform::TableChanges<RowCol> windowpos;
  platform::TableChanges<Flag> insmode;
  RowCol cursor_before;
  RowCol cursor_after;

  bool empty() const {
    return field.empty() && txtfield.empty() && windowsize.empty() && windowpos.empty() &&
           insmode.empty();
  }
};

// The layout editor's undo and redo: every user action that changes the
// layout's content (`field`, `txtfield`, `windowsize`, `windowpos`,
// `insmode`) is one step. A step keeps only the records that came and went,
// with their places in table order (of a text piece replaced by one at the
// same cell, only the characters that differ), so its memory grows with the
// size of the change, not of the layout or of the piece; taking it back puts
// every record back at its old place, so the tables are record for record
// what they were.
class LayoutHistory {
 public:
  // From begin_step to end_step, the model's changes to those tables are one
  // step. end_step keeps it when it changed something (which ends every
  // redo); a one-record table that ends as it began is no change.
  void begin_step(LayoutModel& model);
  void end_step(LayoutModel& model);

  // Takes back the newest step, or makes the step taken back last again;
  // the step, or nullptr when there is none.
  const LayoutStep* undo(LayoutModel& model);
  const LayoutStep* redo(LayoutModel& model);

  // Forgets every step (a newly loaded layout).
  void clear();

  size_t steps() const { return done_.size(); }
  // What the steps, done and undone, take in memory.
  size_t bytes() const;

 private:
  std::vector<LayoutStep> done_;
  std::vector<LayoutStep> undone_;
  // The step being recorded, and the small tables as they were at its start.
  LayoutStep current_;
  bool recording_ = false;
  std::vector<WindowSize> windowsize_before_;
  std::vector<RowCol> windowpos_before_;
  size_t insmode_before_ = 0;
};

// Records the changes of one user action as a step while it lives; also when
// the action ends by an error.
class StepRecording {
 public:
  StepRecording(LayoutHistory& history, LayoutModel& model) : history_(history), model_(model) {
    history_.begin_step(model_);
  }
  ~StepRecording() { history_.end_step(model_); }
  StepRecording(const StepRecording&) = delete;
  StepRecording& operator=(const StepRecording&) = delete;

 private:
  LayoutHistory& history_;
  LayoutModel& model_;
};

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_LAYOUT_HISTORY_H_
