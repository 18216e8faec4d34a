#ifndef FORMDRAW_EDITOR_LAYOUT_HISTORY_H_
#define FORMDRAW_EDITOR_LAYOUT_HISTORY_H_

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "formdraw/editor/text_cuts.h"
#include "formdraw/model/layout_model.h"
#include "formdraw/model/layout_tables.h"
#include "platform/records/table_change.h"

namespace formdraw {

// What one user action of the layout editor changed in the tables undo
// logs (layout_tables.h), and where the form cursor stood before and after
// it.
struct LayoutStep {
  // Per logged table, in the list's order; the text pieces' texts cut by
  // text_cuts.
  PerLoggedTable<platform::TableChanges> changes;
  std::vector<TextCut> text_cuts;
  RowCol cursor_before;
  RowCol cursor_after;

  // The changes of the logged table `member`.
  template <typename T>
  const platform::TableChanges<T>& of(platform::OrderedTable<T> LayoutModel::*member) const;
  bool empty() const;
};

// The layout editor's undo and redo: every user action that changes the
// layout's content (the tables undo logs) is one step. A step keeps only the
// records that came and went, with their places in table order (of a text
// piece replaced by one at the same cell, only the characters that differ),
// so its memory grows with the size of the change, not of the layout or of
// the piece; taking it back puts every record back at its old place, so the
// tables are record for record what they were.
class LayoutHistory {
 public:
  // From begin_step to end_step, the model's changes to those tables are one
  // step. end_step keeps it when it changed something (which ends every
  // redo); a one-record table that ends as it began is no change.
  void begin_step(LayoutModel& model);
  void end_step(LayoutModel& model);

  // Takes back the newest step, or makes the step taken back last again;
  // the step, or nullptr when there is none (no step below the floor is
  // taken back).
  const LayoutStep* undo(LayoutModel& model);
  const LayoutStep* redo(LayoutModel& model);

  // The steps done so far stay done: the layout they reached is the oldest
  // that undo goes back to (the editor cannot show an older one).
  void make_floor();

  // Forgets every step and the floor (a newly loaded layout).
  void clear();

  size_t steps() const { return done_.size(); }
  // What the steps, done and undone, take in memory.
  size_t bytes() const;

 private:
  std::vector<LayoutStep> done_;
  std::vector<LayoutStep> undone_;
  size_t floor_ = 0;  // the steps of done_ that undo leaves alone
  // The step being recorded, and the one-record tables as they were at its
  // start.
  LayoutStep current_;
  bool recording_ = false;
  template <typename T>
  using Records = std::vector<T>;
  PerLoggedTable<Records> before_;
};

template <typename T>
const platform::TableChanges<T>& LayoutStep::of(
    platform::OrderedTable<T> LayoutModel::*member) const {
  const platform::TableChanges<T>* found = nullptr;
  for_each_logged_table(changes, [&](const auto& table, const auto& logged) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(logged)>,
                                 platform::TableChanges<T>>) {
      if (table.member == member) found = &logged;
    }
  });
  if (found == nullptr) throw std::logic_error("undo does not log this table");
  return *found;
}

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_LAYOUT_HISTORY_H_
