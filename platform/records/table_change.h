#ifndef PLATFORM_RECORDS_TABLE_CHANGE_H_
#define PLATFORM_RECORDS_TABLE_CHANGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// One change of an ordered table as its change log hears it: a record came
// in at, or went from, the index-th place in table order (counted from 0 at
// the moment of the change).
template <typename T>
struct TableChange {
  bool inserted = false;  // otherwise removed
  size_t index = 0;
  T record;
  // Where the record stood in the table's own storage: a hint that lets the
  // table put it back without moving others. The table checks it.
  int64_t place = 0;
};

// The changes of a table in the order they were made. Taken back from the
// last to the first, they leave the table as it was before the first one;
// made again from the first to the last, as it was after the last.
template <typename T>
using TableChanges = std::vector<TableChange<T>>;

}  // namespace platform

#endif  // PLATFORM_RECORDS_TABLE_CHANGE_H_
