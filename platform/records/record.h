#ifndef PLATFORM_RECORDS_RECORD_H_
#define PLATFORM_RECORDS_RECORD_H_

#include <string>
#include <vector>

#include "platform/records/value.h"

namespace platform {

// A record of a named table, as it stands in a record line: the table name
// and the field values in the order of the table's fields. A table whose
// records have no fields (a flag such as `insmode`) has no values.
struct Record {
  std::string table;
  std::vector<Value> values;

  bool operator==(const Record&) const = default;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_RECORD_H_
