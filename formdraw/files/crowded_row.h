#ifndef FORMDRAW_FILES_CROWDED_ROW_H_
#define FORMDRAW_FILES_CROWDED_ROW_H_

#include <cstdint>
#include <map>
#include <vector>

#include "formdraw/model/layout_model.h"

namespace formdraw {

// The stored fields of one row of many, ordered by column, so that the load
// check compares a new field only with the fields whose cells can reach it.
//
// A field lies on cells col to col + length, both included (that is how the
// check counts: touching fields overlap). The fields a load stores have no
// cell in common with each other, so ordered by column they are ordered by
// their last cell too, and the ones a new field reaches lie side by side in
// that order. A field that breaks this (a negative length, or one laid over
// another before the check began) is kept apart and always compared.
class CrowdedFieldRow {
 public:
  // `field` stays where it is (a record of the table) while the row is used.
  // Fields come in table order.
  void add(const Field& field);

  // Of the fields with col <= last and col + length >= first, the first in
  // table order; nullptr when there is none.
  const Field* first_reaching(long first, long last) const;

 private:
  struct Placed {
    const Field* field;
    uint32_t rank;  // place in table order among the row's fields
  };
  std::map<long, Placed> by_col_;
  std::vector<Placed> apart_;
  uint32_t next_rank_ = 0;
};

// The stored texts of one row of many: whether a new text's cells meet
// any of theirs. A text covers col to col + length, the last one excluded.
//
// Stored texts may overlap one another (a text is checked with the length
// its line gives and stored with its real one), so a long text far to the
// left can still reach a new one. What is kept is the reach: for each column
// where a stored text starts, how far the texts starting there or before
// reach, only where that grows. The longest reach to the left of a new text
// is then one lookup away.
class CrowdedTextRow {
 public:
  void add(long first, long end);
  // Whether a stored text has a cell in [first, end).
  bool reaches(long first, long end) const;

 private:
  std::map<long, long> reach_;  // start -> end, ends growing with starts
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_CROWDED_ROW_H_
