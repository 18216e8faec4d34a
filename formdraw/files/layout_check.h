#ifndef FORMDRAW_FILES_LAYOUT_CHECK_H_
#define FORMDRAW_FILES_LAYOUT_CHECK_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formdraw/files/name_set.h"
#include "formdraw/model/layout_model.h"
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
  // The same for the two kinds that are checked, read straight into their
  // shapes (layout_line.h).
  std::optional<std::string> check_field(Field&& field) {
    return check_field(std::move(field), NameSet::hash(field.name));
  }
  // With the hash of the field's name (NameSet::hash) known already.
  // `name_new`: no field line of the file before this one has the name (the
  // file was read whole first, parsed_layout_file.h). While the pass began
  // with no stored fields, such a name is neither looked up nor kept: the
  // set is filled from the stored fields only when a name not known to be
  // new comes, which a file without problems never has.
  std::optional<std::string> check_field(Field&& field, uint64_t name_hash, bool name_new = false);
  std::optional<std::string> check_text(TxtField&& text);

  // Starts bringing what checking a field of that name hash will look at
  // into the cache; a reader that reads a few lines ahead of the check calls
  // it as it reads each field, so that the check does not wait for memory.
  void prefetch_field(uint64_t name_hash) const { field_names_.prefetch(name_hash); }

  // Starts over from the model's tables (after they were emptied).
  void reset();

  // The records to come are read from a file of that many bytes: room is
  // made for their field names at once (a cheap estimate from the size).
  void expect_file_bytes(int64_t bytes);

 private:
  // The largest end among the stored spans that start at or before a column:
  // a staircase of (start, end) with ends rising, dominated spans dropped.
  // A short staircase is a sorted array (spans mostly come left to right, so
  // they are added at its end); a long one moves to a tree.
  class PrefixMax {
   public:
    void insert(long start, long end);
    std::optional<long> max_end_up_to(long start) const;

   private:
    static constexpr size_t kMaxArray = 256;
    std::vector<std::pair<long, long>> array_;
    std::map<long, long> tree_;
  };

  // The stored spans of one kind on one row. While they arrive left to
  // right, as they do in files the program wrote, the largest end so far
  // answers every check of a later span; the first span out of that order
  // builds the staircase from the row's stored records (kept apart, so the
  // index of a row is small: a layout has thousands of rows).
  struct RowSpans {
    bool any = false;
    long last_start = 0;
    long max_end = 0;
    std::unique_ptr<PrefixMax> steps;  // made by the first span out of order
  };
  struct RowIndex {
    RowSpans fields;
    RowSpans texts;
  };

  // The row's index, made when missing; the last row is kept at hand.
  RowIndex& row_index(int row);
  void index_field(const Field& field);
  void index_text(const TxtField& text);
  // The largest end among the row's stored spans of that kind that start at
  // or before `at`.
  std::optional<long> reach(RowSpans& spans, int row, bool fields, long at) {
    if (!spans.any) return std::nullopt;
    // Spans in order: the answer is at hand (the check of almost every span).
    if (!spans.steps && at >= spans.last_start) return spans.max_end;
    return reach_steps(spans, row, fields, at);
  }
  std::optional<long> reach_steps(RowSpans& spans, int row, bool fields, long at);
  void add_span(RowSpans& spans, int row, bool fields, long start, long end);
  void build_steps(RowSpans& spans, int row, bool fields);

  // Brings every stored field's name into field_names_ (once a pass: from
  // then on every name goes in).
  void complete_names();

  LayoutModel& model_;
  NameSet field_names_;
  bool may_leave_out_names_ = false;  // names known new may stay out of the set
  bool names_left_out_ = false;       // some stored fields' names are not in it
  std::unordered_map<int, RowIndex> rows_;
  int last_row_ = 0;
  RowIndex* last_index_ = nullptr;
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_CHECK_H_
