/*
 * Copies nine of the model's tables into vectors and later compares the model with those copies,
 * stopping at the first table that differs.
 */
#include "formdraw/model/saved_layout.h"

namespace formdraw {

namespace {

template <typename T>
bool same(const platform::OrderedTable<T>& table, const std::vector<T>& saved) {
  // Equal sizes keep saved[i++] in bounds below.
  if (table.size() != saved.size()) return false;
  size_t i = 0;
  bool equal = true;
  // After a mismatch, && skips both the comparison and its i++: a difference at record 0 leaves i
  // at 1.
  table.for_each([&](const T& record) { equal = equal && record == saved[i++]; });
  return equal;
}

}  // namespace

void SavedLayout::take(const LayoutModel& model) {
  field_ = model.field.records();
  field_act_ = model.field_act.records();
  txtfield_ = model.txtfield.records();
  value_ = model.value.records();
  windowsize_ = model.windowsize.records();
  windowpos_ = model.windowpos.records();
  pastebox_ = model.pastebox.records();
  separator_ = model.separator.records();
  notes_format_ = model.notes_format.records();
}

// A table copied in take() but not tested here could change unnoticed.
bool SavedLayout::changed(const LayoutModel& model) const {
  return !same(model.field, field_) || !same(model.field_act, field_act_) ||
         !same(model.txtfield, txtfield_) || !same(model.value, value_) ||
         !same(model.windowsize, windowsize_) || !same(model.windowpos, windowpos_) ||
         !same(model.pastebox, pastebox_) || !same(model.separator, separator_) ||
         !same(model.notes_format, notes_format_);
}

}  // namespace formdraw
