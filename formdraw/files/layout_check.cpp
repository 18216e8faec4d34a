#include "formdraw/files/layout_check.h"

#include "platform/records/record_text.h"

namespace formdraw {

// The comparisons are made in long: a hand-edited file may hold any 16-bit
// positions and lengths, negative ones included, and their sums must not
// wrap.

namespace {

// A row holding this many records of a kind is kept ordered by column as
// well; below, walking the row costs less than the order would (in time and
// in memory a record).
constexpr size_t kCrowdedRow = 48;

}  // namespace

LayoutCheck::LayoutCheck(LayoutModel& model) : model_(model) { reset(); }

void LayoutCheck::reset() {
  field_names_.clear();
  crowded_fields_.clear();
  crowded_texts_.clear();
  model_.field.for_each([this](const Field& f) { field_names_.insert(f.name); });
}

void LayoutCheck::expect_file_of(int64_t bytes) {
  // About one field line in 64 bytes, as in a layout of fields and texts; a
  // file of fields alone still grows the set only once or twice more.
  constexpr int64_t kBytesPerName = 64;
  if (bytes > 0) field_names_.reserve(static_cast<size_t>(bytes / kBytesPerName));
}

CrowdedFieldRow& LayoutCheck::crowd_fields(int row) {
  CrowdedFieldRow& crowded = crowded_fields_[row];
  model_.field.for_each_in_rows(row, row, [&crowded](const Field& f) { crowded.add(f); });
  return crowded;
}

CrowdedTextRow& LayoutCheck::crowd_texts(int row) {
  CrowdedTextRow& crowded = crowded_texts_[row];
  model_.txtfield.for_each_in_rows(row, row, [&crowded](const TxtField& t) {
    crowded.add(t.col, static_cast<long>(t.col) + t.length);
  });
  return crowded;
}

std::optional<std::string> LayoutCheck::check_field(Field&& field) {
  if (field_names_.contains(field.name)) return kFieldnameDefinedMessage;
  const long start = field.col;
  const long end = start + field.length;
  // The first clashing field in table order is named.
  const Field* other = nullptr;
  CrowdedFieldRow* crowded = nullptr;
  if (auto it = crowded_fields_.find(field.row); it != crowded_fields_.end()) {
    crowded = &it->second;
    other = crowded->first_reaching(start, end);
  } else {
    size_t in_row = 0;
    model_.field.for_each_in_rows(field.row, field.row, [&](const Field& f) {
      ++in_row;
      if (other == nullptr && fields_clash(start, end - start, f.col, f.length)) {
        other = &f;
      }
    });
    if (in_row >= kCrowdedRow) crowded = &crowd_fields(field.row);
  }
  if (other != nullptr) return kFieldOverlapsMessage + other->name;
  model_.field.append(std::move(field));
  const Field& stored = *model_.field.last();
  field_names_.insert(stored.name);
  if (crowded != nullptr) crowded->add(stored);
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
  CrowdedTextRow* crowded = nullptr;
  if (auto it = crowded_texts_.find(text.row); it != crowded_texts_.end()) {
    crowded = &it->second;
    clash = crowded->reaches(start, end);
  } else {
    size_t in_row = 0;
    model_.txtfield.for_each_in_rows(text.row, text.row, [&](const TxtField& t) {
      ++in_row;
      clash = clash || (start < static_cast<long>(t.col) + t.length && t.col < end);
    });
    if (in_row >= kCrowdedRow) crowded = &crowd_texts(text.row);
  }
  if (clash) return kOverlappingTextsMessage;
  text.length = static_cast<int>(text.text.size());
  if (crowded != nullptr) crowded->add(start, start + text.length);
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
