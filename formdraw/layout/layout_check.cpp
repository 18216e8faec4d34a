#include "formdraw/layout/layout_check.h"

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
  auto after = steps_.upper_bound(start);
  if (after != steps_.begin() && std::prev(after)->second >= end) return;  // dominated
  auto it = steps_.insert_or_assign(start, end).first;
  for (auto next = std::next(it); next != steps_.end() && next->second <= end;) {
    next = steps_.erase(next);
  }
}

std::optional<long> LayoutCheck::PrefixMax::max_end_up_to(long start) const {
  auto after = steps_.upper_bound(start);
  if (after == steps_.begin()) return std::nullopt;
  return std::prev(after)->second;
}

LayoutCheck::LayoutCheck(LayoutModel& model) : model_(model) { reset(); }

void LayoutCheck::reset() {
  field_names_.clear();
  rows_.clear();
  model_.field.for_each([this](const Field& f) { index_field(f); });
  model_.txtfield.for_each([this](const TxtField& t) { index_text(t); });
}

void LayoutCheck::index_field(const Field& f) {
  field_names_.insert(f.name);
  rows_[f.row].fields.insert(f.col, static_cast<long>(f.col) + f.length);
}

void LayoutCheck::index_text(const TxtField& t) {
  rows_[t.row].texts.insert(t.col, static_cast<long>(t.col) + t.length);
}

std::optional<std::string> LayoutCheck::check_record(const platform::Record& record) {
  if (record.table == "field") {
    std::optional<Field> field = field_from(record);
    if (!field) return kSyntaxErrorMessage;
    if (field_names_.count(field->name) != 0) return kFieldnameDefinedMessage;
    long start = field->col;
    long end = start + field->length;
    auto row = rows_.find(field->row);
    if (row != rows_.end()) {
      std::optional<long> reach = row->second.fields.max_end_up_to(end);
      if (reach && *reach >= start) {
        // Name the first clashing field in table order.
        std::string other;
        model_.field.for_each_in_rows(field->row, field->row, [&](const Field& f) {
          if (other.empty() && start <= static_cast<long>(f.col) + f.length && end >= f.col) {
            other = f.name;
          }
        });
        return kFieldOverlapsMessage + other;
      }
    }
    index_field(*field);
    model_.field.append(std::move(*field));
    return std::nullopt;
  }
  if (record.table == "txtfield") {
    std::optional<TxtField> text = txtfield_from(record);
    // A text too long for its 16-bit length could not be written back.
    if (!text || text->text.size() > static_cast<size_t>(platform::kMaxRecordInteger)) {
      return kSyntaxErrorMessage;
    }
    long start = text->col;
    long end = start + text->length;  // the length as written
    auto row = rows_.find(text->row);
    if (row != rows_.end()) {
      std::optional<long> reach = row->second.texts.max_end_up_to(end - 1);
      if (reach && *reach >= start + 1) return kOverlappingTextsMessage;
    }
    text->length = static_cast<int>(text->text.size());
    index_text(*text);
    model_.txtfield.append(std::move(*text));
    return std::nullopt;
  }
  if (!model_.append_record(record)) return kSyntaxErrorMessage;
  return std::nullopt;
}

}  // namespace formdraw
