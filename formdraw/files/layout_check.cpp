#include "formdraw/files/layout_check.h"

#include <algorithm>
#include <iterator>

#include "platform/records/record_text.h"

namespace formdraw {

// A field (row, col, length) clashes with a stored one (col2, length2) when
// col <= col2 + length2 and col + length >= col2; as spans (start, end) =
// (col, col + length): start2 <= end and end2 >= start, i.e. the largest end
// among the stored spans starting at or before `end` reaches `start`.
//
// A text clashes when col < col2 + length2 and col2 < col + length: start2 <=
// end - 1 and end2 >= start + 1.
//
// Both hold for any lengths, negative ones included, which a hand-edited
// file may have.

void LayoutCheck::PrefixMax::insert(long start, long end) {
  if (tree_.empty()) {
    auto after =
        std::upper_bound(array_.begin(), array_.end(), start,
                         [](long s, const std::pair<long, long>& step) { return s < step.first; });
    if (after != array_.begin() && std::prev(after)->second >= end) return;  // dominated
    if (after != array_.begin() && std::prev(after)->first == start) {
      std::prev(after)->second = end;
      --after;
    } else {
      after = array_.insert(after, {start, end});
    }
    auto next = std::next(after);
    auto last = next;
    while (last != array_.end() && last->second <= end) ++last;
    array_.erase(next, last);
    if (array_.size() > kMaxArray) {
      tree_.insert(array_.begin(), array_.end());
      array_.clear();
    }
    return;
  }
  auto after = tree_.upper_bound(start);
  if (after != tree_.begin() && std::prev(after)->second >= end) return;
  auto it = tree_.insert_or_assign(after, start, end);
  for (auto next = std::next(it); next != tree_.end() && next->second <= end;) {
    next = tree_.erase(next);
  }
}

std::optional<long> LayoutCheck::PrefixMax::max_end_up_to(long start) const {
  if (tree_.empty()) {
    auto after =
        std::upper_bound(array_.begin(), array_.end(), start,
                         [](long s, const std::pair<long, long>& step) { return s < step.first; });
    if (after == array_.begin()) return std::nullopt;
    return std::prev(after)->second;
  }
  auto after = tree_.upper_bound(start);
  if (after == tree_.begin()) return std::nullopt;
  return std::prev(after)->second;
}

LayoutCheck::LayoutCheck(LayoutModel& model) : model_(model) { reset(); }

void LayoutCheck::reset() {
  field_names_.clear();
  may_leave_out_names_ = model_.field.empty();
  names_left_out_ = false;
  rows_.clear();
  last_index_ = nullptr;
  model_.field.for_each([this](const Field& f) { index_field(f); });
  model_.txtfield.for_each([this](const TxtField& t) { index_text(t); });
}

void LayoutCheck::expect_file_bytes(int64_t bytes) {
  // A layout mostly has a label beside each field: a field line and a text
  // line of some thirty bytes each. A file of fields alone has more names;
  // the set then grows once or twice on the way.
  constexpr int64_t kBytesPerName = 64;
  if (bytes > 0) field_names_.reserve(static_cast<size_t>(bytes / kBytesPerName));
}

LayoutCheck::RowIndex& LayoutCheck::row_index(int row) {
  if (last_index_ == nullptr || last_row_ != row) {
    last_index_ = &rows_[row];  // elements of an unordered_map stay put
    last_row_ = row;
  }
  return *last_index_;
}

void LayoutCheck::index_field(const Field& f) {
  field_names_.insert(f.name);
  add_span(row_index(f.row).fields, f.row, true, f.col, static_cast<long>(f.col) + f.length);
}

void LayoutCheck::index_text(const TxtField& t) {
  add_span(row_index(t.row).texts, t.row, false, t.col, static_cast<long>(t.col) + t.length);
}

void LayoutCheck::build_steps(RowSpans& spans, int row, bool fields) {
  spans.steps = std::make_unique<PrefixMax>();
  if (fields) {
    model_.field.for_each_in_rows(row, row, [&spans](const Field& f) {
      spans.steps->insert(f.col, static_cast<long>(f.col) + f.length);
    });
  } else {
    model_.txtfield.for_each_in_rows(row, row, [&spans](const TxtField& t) {
      spans.steps->insert(t.col, static_cast<long>(t.col) + t.length);
    });
  }
}

std::optional<long> LayoutCheck::reach_steps(RowSpans& spans, int row, bool fields, long at) {
  if (!spans.steps) build_steps(spans, row, fields);
  return spans.steps->max_end_up_to(at);
}

// Called before the record goes into its table.
void LayoutCheck::add_span(RowSpans& spans, int row, bool fields, long start, long end) {
  if (!spans.steps && spans.any && start < spans.last_start) build_steps(spans, row, fields);
  if (spans.steps) {
    spans.steps->insert(start, end);
  } else {
    spans.last_start = start;
    spans.max_end = spans.any ? std::max(spans.max_end, end) : end;
  }
  spans.any = true;
}

void LayoutCheck::complete_names() {
  may_leave_out_names_ = false;
  if (!names_left_out_) return;
  field_names_.clear();
  model_.field.for_each([this](const Field& f) { field_names_.insert(f.name); });
  names_left_out_ = false;
}

std::optional<std::string> LayoutCheck::check_field(Field&& field, uint64_t name_hash,
                                                    bool name_new) {
  const bool leave_out_name = name_new && may_leave_out_names_;
  if (!leave_out_name) {
    complete_names();
    // The name's slot is fetched while the row is looked at.
    field_names_.prefetch(name_hash);
  }
  long start = field.col;
  long end = start + field.length;
  // The name rule comes first; looking at the row first lets a field that
  // passes both cost one look into the name set (the insertion).
  RowIndex& row = row_index(field.row);
  std::optional<long> furthest = reach(row.fields, field.row, true, end);
  if (furthest && *furthest >= start) {
    if (!leave_out_name && field_names_.contains(field.name)) return kFieldnameDefinedMessage;
    // Name the first clashing field in table order.
    std::string other;
    model_.field.for_each_in_rows(field.row, field.row, [&](const Field& f) {
      if (other.empty() && start <= static_cast<long>(f.col) + f.length && end >= f.col) {
        other = f.name;
      }
    });
    return kFieldOverlapsMessage + other;
  }
  if (leave_out_name) {
    names_left_out_ = true;
  } else if (!field_names_.insert(field.name, name_hash)) {
    return kFieldnameDefinedMessage;
  }
  add_span(row.fields, field.row, true, start, end);
  model_.field.append(std::move(field));
  return std::nullopt;
}

std::optional<std::string> LayoutCheck::check_text(TxtField&& text) {
  // A text too long for its 16-bit length could not be written back.
  if (text.text.size() > static_cast<size_t>(platform::kMaxRecordInteger)) {
    return kSyntaxErrorMessage;
  }
  long start = text.col;
  long end = start + text.length;  // the length as written
  RowIndex& row = row_index(text.row);
  std::optional<long> furthest = reach(row.texts, text.row, false, end - 1);
  if (furthest && *furthest >= start + 1) return kOverlappingTextsMessage;
  text.length = static_cast<int>(text.text.size());
  add_span(row.texts, text.row, false, start, start + text.length);
  model_.txtfield.append(std::move(text));
  return std::nullopt;
}

std::optional<std::string> LayoutCheck::check_record(const platform::Record& record) {
  if (record.table == "field") {
    std::optional<Field> field = field_from(record);
    if (!field) return kSyntaxErrorMessage;
    return check_field(std::move(*field));
  }
  if (record.table == "txtfield") {
    std::optional<TxtField> text = txtfield_from(record);
    if (!text) return kSyntaxErrorMessage;
    return check_text(std::move(*text));
  }
  if (!model_.append_record(record)) return kSyntaxErrorMessage;
  return std::nullopt;
}

}  // namespace formdraw
