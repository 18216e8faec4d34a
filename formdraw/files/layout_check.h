#ifndef FORMDRAW_FILES_LAYOUT_CHECK_H_
#define FORMDRAW_FILES_LAYOUT_CHECK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formdraw/files/crowded_row.h"
#include "formdraw/model/field_spacing.h"
#include "formdraw/model/layout_model.h"
#include "platform/records/record.h"

namespace formdraw {

// The load check's messages.
inline constexpr const char* kSyntaxErrorMessage = "Syntax error in line";
inline constexpr const char* kFieldnameDefinedMessage = "This fieldname is previously defined";
inline constexpr const char* kOverlappingTextsMessage = "Overlapping textfields";

// check_record for one pass of a layout load: stores a record read from a
// layout file in the model, or says why not.
//
// Fields are checked against the stored fields (name used before; on the
// same row, overlapping or touching: a field needs one free cell between it
// and the next), texts against the stored texts (overlapping on the same
// row; touching is fine); nothing else is checked. A stored text gets the
// length of its own text.
//
// The names of the stored fields are kept in a hash set of views of the
// names in the table. The overlap checks look at the stored records of the
// one row through the tables' row index; a row of many records is also kept
// ordered by column (crowded_row.h), so that a new record is compared only
// with those that can reach it. Between resets the check is the only one to
// add to the field and txtfield tables, and nothing is removed from them.
class LayoutCheck {
 public:
  // Checks against what the model's field and txtfield tables hold now.
  explicit LayoutCheck(LayoutModel& model);

  // Nothing when the record was stored; otherwise one of the messages above
  // (the overlap message followed by the other field's name).
  std::optional<std::string> check_record(const platform::Record& record);

  // Starts over from the model's tables (after they were emptied).
  void reset();

  // Makes room for the names of a file of that many bytes at once: growing
  // the set step by step rehashes every name it holds each time, which made
  // large loads slower than their size.
  void expect_file_of(int64_t bytes);

 private:
  std::optional<std::string> check_field(Field&& field);
  std::optional<std::string> check_text(TxtField&& text);
  // The row's stored fields or texts ordered by column as well, made once
  // the row holds many.
  CrowdedFieldRow& crowd_fields(int row);
  CrowdedTextRow& crowd_texts(int row);

  // The names are hashed again when the set grows (cheap for names this
  // short), so that a name costs the set no more than a view and a link.
  struct NameHash {
    size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>()(name);
    }
  };

  LayoutModel& model_;
  std::unordered_set<std::string_view, NameHash> field_names_;
  std::unordered_map<int, CrowdedFieldRow> crowded_fields_;
  std::unordered_map<int, CrowdedTextRow> crowded_texts_;
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_CHECK_H_
