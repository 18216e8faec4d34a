#ifndef FORMDRAW_LAYOUT_LAYOUT_CHECK_H_
#define FORMDRAW_LAYOUT_LAYOUT_CHECK_H_

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "formdraw/shell/layout_model.h"
#include "platform/records/record.h"

namespace formdraw {

// The load check's messages.
inline constexpr const char* kSyntaxErrorMessage = "Syntax error in line";
inline constexpr const char* kFieldnameDefinedMessage = "This fieldname is previously defined";
inline constexpr const char* kFieldOverlapsMessage = "This field overlaps with ";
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
// The overlap checks use an index by row that answers "does anything stored
// on this row clash?" in logarithmic time, so a pass stays linear in the
// size of the file; only a clash (which ends the pass, or is skipped) looks
// at the row's records to name the first clashing field.
class LayoutCheck {
 public:
  // Checks against what the model's field and txtfield tables hold now.
  explicit LayoutCheck(LayoutModel& model);

  // Nothing when the record was stored; otherwise one of the messages above
  // (the overlap message followed by the other field's name).
  std::optional<std::string> check_record(const platform::Record& record);

  // Starts over from the model's tables (after they were emptied).
  void reset();

 private:
  // The largest end among the stored spans that start at or before a column:
  // a staircase of (start, end) with ends rising, dominated spans dropped.
  class PrefixMax {
   public:
    void insert(long start, long end);
    std::optional<long> max_end_up_to(long start) const;

   private:
    std::map<long, long> steps_;
  };
  struct RowIndex {
    PrefixMax fields;
    PrefixMax texts;
  };

  void index_field(const Field& field);
  void index_text(const TxtField& text);

  LayoutModel& model_;
  std::unordered_set<std::string> field_names_;
  std::unordered_map<int, RowIndex> rows_;
};

}  // namespace formdraw

#endif  // FORMDRAW_LAYOUT_LAYOUT_CHECK_H_
