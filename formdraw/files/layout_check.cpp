#include "formdraw/files/layout_check.h"

#include "platform/records/record_text.h"

namespace formdraw {

// The comparisons are made in long: a hand-edited file may hold any 16-bit
// positions and lengths, negative ones included, and their sums must not
// wrap.

LayoutCheck::LayoutCheck(LayoutModel& model) : model_(model) { reset(); }

void LayoutCheck::reset() {
  field_names_.clear();
  model_.field.for_each([this](const Field& f) { field_names_.insert(f.name); });
}

void LayoutCheck::expect_file_of(int64_t bytes) {
  // About one field line in 64 bytes, as in a layout of fields and texts; a
  // file of fields alone still grows the set only once or twice more.
  constexpr int64_t kBytesPerName = 64;
  if (bytes > 0) field_names_.reserve(static_cast<size_t>(bytes / kBytesPerName));
}

std::optional<std::string> LayoutCheck::check_field(Field&& field) {
  // One look into the set: the name goes in now, and out again when the
  // field overlaps another.
  auto [name, added] = field_names_.insert(field.name);
  if (!added) return kFieldnameDefinedMessage;
  const long start = field.col;
  const long end = start + field.length;
  // The first clashing field in table order is named.
  const Field* other = nullptr;
  model_.field.for_each_in_rows(field.row, field.row, [&](const Field& f) {
    if (other == nullptr && start <= static_cast<long>(f.col) + f.length && end >= f.col) {
      other = &f;
    }
  });
  if (other != nullptr) {
    field_names_.erase(name);
    return kFieldOverlapsMessage + other->name;
  }
  model_.field.append(std::move(field));
  return std::nullopt;
}

std::optional<std::string> LayoutCheck::check_text(TxtField&& text) {
  // A text too long for its 16-bit length could not be written back.
  if (text.text.size() > static_cast<size_t>(platform::kMaxRecordInteger)) {
    return kSyntaxErrorMessage;
  }
  const long start = text.col;
  const long end = start + text.length;  // the length as written
  bool clash = false;
  model_.txtfield.for_each_in_rows(text.row, text.row, [&](const TxtField& t) {
    clash = clash || (start < static_cast<long>(t.col) + t.length && t.col < end);
  });
  if (clash) return kOverlappingTextsMessage;
  text.length = static_cast<int>(text.text.size());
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
