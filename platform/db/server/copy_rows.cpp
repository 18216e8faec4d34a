/*
 * Rows pile up in one string that holds the header from construction on, and finish hands that
 * string over and puts a fresh header in its place.
 */
#include "platform/db/server/copy_rows.h"

#include <utility>

namespace platform {

namespace {

// "PGCOPY\n\377\r\n\0", then no flags and no header extension.
constexpr char kHeader[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";

}  // namespace

CopyRows::CopyRows(int fields) : fields_(static_cast<int16_t>(fields)) {
  data_.assign(kHeader, sizeof kHeader - 1);
}

void CopyRows::put(uint64_t value, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
    data_.push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

void CopyRows::row() { put(static_cast<uint16_t>(fields_), 2); }

void CopyRows::integer(int64_t value) {
  // The length goes first in 4 bytes: integer(1) appends 00 00 00 08, then seven zero bytes and
  // 01.
  put(8, 4);
  put(static_cast<uint64_t>(value), 8);
}

void CopyRows::bytes(std::string_view value) {
  put(static_cast<uint32_t>(value.size()), 4);
  data_.append(value);
}

std::string CopyRows::finish() {
  put(0xffff, 2);  // the trailer: a field count of -1
  std::string done = std::move(data_);
  data_.assign(kHeader, sizeof kHeader - 1);
  return done;
}

}  // namespace platform
