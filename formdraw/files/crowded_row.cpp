#include "formdraw/files/crowded_row.h"

#include <iterator>

namespace formdraw {

namespace {

long last_cell(const Field& f) { return static_cast<long>(f.col) + f.length; }

}  // namespace

void CrowdedFieldRow::add(const Field& field) {
  const Placed placed{&field, next_rank_++};
  const long col = field.col;
  bool apart = field.length < 0;
  auto after = by_col_.upper_bound(col);
  if (!apart && after != by_col_.end() && last_cell(field) >= after->first) apart = true;
  if (!apart && after != by_col_.begin() && last_cell(*std::prev(after)->second.field) >= col) {
    apart = true;
  }
  if (apart) {
    apart_.push_back(placed);
  } else {
    by_col_.emplace_hint(after, col, placed);
  }
}

const Field* CrowdedFieldRow::first_reaching(long first, long last) const {
  const Placed* best = nullptr;
  auto consider = [&best](const Placed& p) {
    if (best == nullptr || p.rank < best->rank) best = &p;
  };
  // The first field that ends at `first` or later: the one starting at or
  // before it, when it reaches that far, else the next one.
  auto it = by_col_.upper_bound(first);
  if (it != by_col_.begin() && last_cell(*std::prev(it)->second.field) >= first) --it;
  for (; it != by_col_.end() && it->first <= last; ++it) consider(it->second);
  for (const Placed& p : apart_) {
    if (first <= last_cell(*p.field) && last >= p.field->col) consider(p);
  }
  return best == nullptr ? nullptr : best->field;
}

void CrowdedTextRow::add(long first, long end) {
  auto after = reach_.upper_bound(first);
  // A text starting at or before this one already reaches as far.
  if (after != reach_.begin() && std::prev(after)->second >= end) return;
  // This one reaches as far as those starting at or after it that reach no
  // further.
  auto it = reach_.lower_bound(first);
  while (it != reach_.end() && it->second <= end) it = reach_.erase(it);
  reach_.emplace_hint(it, first, end);
}

bool CrowdedTextRow::reaches(long first, long end) const {
  auto it = reach_.lower_bound(end);
  if (it == reach_.begin()) return false;
  return first < std::prev(it)->second;
}

}  // namespace formdraw
