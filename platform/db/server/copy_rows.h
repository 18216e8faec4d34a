#ifndef PLATFORM_DB_SERVER_COPY_ROWS_H_
#define PLATFORM_DB_SERVER_COPY_ROWS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Rows in the server's binary COPY form, for `COPY ... FROM STDIN (FORMAT
// binary)`: a header, then each row as its field count and each field as
// its length and bytes (a bigint as 8 bytes, most significant first; a
// bytea as it is), then the trailer.
class CopyRows {
 public:
  // `fields`: the columns of each row.
  explicit CopyRows(int fields);

  // Starts the next row; its fields follow in column order.
  void row();
  void integer(int64_t value);
  void bytes(std::string_view value);

  // The whole text to send, trailer and all; the rows are then taken.
  std::string finish();

 private:
  void put(uint64_t value, int size);

  int16_t fields_;
  std::string data_;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_COPY_ROWS_H_
