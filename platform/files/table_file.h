#ifndef PLATFORM_FILES_TABLE_FILE_H_
#define PLATFORM_FILES_TABLE_FILE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/records/record.h"
#include "platform/records/vocabulary.h"

// Whole tables in files: one record a line in the record text format
// (platform/records/record_text.h), CR LF line ends.
namespace platform {

// The largest table file load_table_file reads (settings are a few lines).
inline constexpr int64_t kMaxTableFileBytes = 64 * 1024;

// Reads every line of the file as a record of the vocabulary. Lines that
// are empty or blank are passed over; any other line that is not a record
// raises platform_error(kTableFileSyntax, "FILE:LINE"); file failures raise
// 7000 + DOS error. A file refused whole raises kTableFileRefused with
// "FILE: " and the reason: "not a regular file" (after links: a FIFO, a
// device, a folder), "larger than 64 KiB", or, for a file that begins with
// a UTF-8 byte-order mark, "a UTF-8 file; settings are code page 437 text".
std::vector<Record> load_table_file(const FileName& name, const Vocabulary& vocabulary);

// Writes records one a line into a crash-safe replacement of the file
// (file_replacement.h): until commit() the old file stays as it was.
class TableFileWriter {
 public:
  explicit TableFileWriter(const FileName& name, const ReplaceOptions& options = {})
      : replacement_(name, options) {}

  void put(const Record& record);
  // Makes what was put durable under the temporary name, so that commit()
  // has nothing left to write.
  void sync() { replacement_.file().sync(); }
  void commit() { replacement_.commit(); }

 private:
  FileReplacement replacement_;
  std::string line_;
};

// Replaces the file with the records, one a line.
void save_table_file(const FileName& name, const std::vector<Record>& records);

// Replaces the file with the records that `fill` puts, one a line, in the
// order it puts them (for tables too large to gather first).
void save_table_file(const FileName& name, const std::function<void(TableFileWriter&)>& fill);

}  // namespace platform

#endif  // PLATFORM_FILES_TABLE_FILE_H_
