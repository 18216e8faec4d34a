#ifndef FORMDRAW_MODEL_SAVED_LAYOUT_H_
#define FORMDRAW_MODEL_SAVED_LAYOUT_H_

#include <vector>

#include "formdraw/model/layout_model.h"
#include "formdraw/model/layout_tables.h"

namespace formdraw {

// The tables a layout file holds (those with a file section), as they were
// at the last save or load. The layout has changed when one of them
// differs, record by record in table order: work taken back to that point is
// no change.
class SavedLayout {
 public:
  explicit SavedLayout(const LayoutModel& model) { take(model); }

  // The layout as it is now is the saved one.
  void take(const LayoutModel& model);
  bool changed(const LayoutModel& model) const;

 private:
  template <typename T>
  using Records = std::vector<T>;
  // Empty for the tables of the program's own state.
  PerLayoutTable<Records> saved_;
};

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_SAVED_LAYOUT_H_
