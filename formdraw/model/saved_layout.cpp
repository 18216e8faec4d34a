/*
 * Copies the records of the tables a layout file holds, then compares them in order with the
 * model's to detect changes.
 */
#include "formdraw/model/saved_layout.h"

namespace formdraw {

namespace {

template <typename T>
bool same(const platform::OrderedTable<T>& table, const std::vector<T>& saved) {
  // Equal sizes keep saved[i++] below within bounds.
  if (table.size() != saved.size()) return false;
  size_t i = 0;
  bool equal = true;
  table.for_each([&](const T& record) { equal = equal && record == saved[i++]; });
  return equal;
}

}  // namespace

void SavedLayout::take(const LayoutModel& model) {
  for_each_layout_table(saved_, [&model](const auto& table, auto& saved) {
    if (table.file_section != 0) saved = (model.*table.member).records();
  });
}

bool SavedLayout::changed(const LayoutModel& model) const {
  bool changed = false;
  for_each_layout_table(saved_, [&](const auto& table, const auto& saved) {
    // Tables without a section have empty copies, so comparing them would report changes:
    // `windowstart` begins with one record.
    changed = changed || (table.file_section != 0 && !same(model.*table.member, saved));
  });
  return changed;
}

}  // namespace formdraw
