#ifndef FORMDRAW_MODEL_SAVED_LAYOUT_H_
#define FORMDRAW_MODEL_SAVED_LAYOUT_H_

#include <vector>

#include "formdraw/model/layout_model.h"

namespace formdraw {

// The nine tables a layout file holds, as they were at the last save or
// load. The layout has changed when one of them differs, record by record in
// table order: work taken back to that point is no change.
class SavedLayout {
 public:
  explicit SavedLayout(const LayoutModel& model) { take(model); }

  // The layout as it is now is the saved one.
  void take(const LayoutModel& model);
  bool changed(const LayoutModel& model) const;

 private:
  std::vector<Field> field_;
  std::vector<FieldAct> field_act_;
  std::vector<TxtField> txtfield_;
  std::vector<FieldValue> value_;
  std::vector<WindowSize> windowsize_;
  std::vector<RowCol> windowpos_;
  std::vector<PasteBox> pastebox_;
  std::vector<OneText> separator_;
  std::vector<NotesFormat> notes_format_;
};

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_SAVED_LAYOUT_H_
