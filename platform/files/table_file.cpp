#include "platform/files/table_file.h"

#include <sys/stat.h>

#include "platform/base/error.h"
#include "platform/files/open_file.h"
#include "platform/records/record_text.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

[[noreturn]] void refuse(const OpenFile& file, const char* why) {
  throw platform_error(kTableFileRefused, file.name() + ": " + why);
}

}  // namespace

std::vector<Record> load_table_file(const FileName& name, const Vocabulary& vocabulary) {
  OpenFile file = OpenFile::open_read(name).value();
  // A FIFO, a device or a folder could hang the program or never end.
  struct stat st;
  if (fstat(file.descriptor(), &st) != 0 || !S_ISREG(st.st_mode)) {
    refuse(file, "not a regular file");
  }
  if (st.st_size > kMaxTableFileBytes) refuse(file, "larger than 64 KiB");
  std::vector<Record> records;
  std::string_view line;
  int line_number = 0;
  Record record;
  while (file.read_line(&line)) {
    ++line_number;
    // The file may grow while it is read.
    if (file.file_position() > kMaxTableFileBytes) refuse(file, "larger than 64 KiB");
    if (line_number == 1 && line.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
      refuse(file, "a UTF-8 file; settings are code page 437 text");
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!read_record(line, vocabulary, &record)) {
      throw platform_error(kTableFileSyntax, file.name() + ":" + std::to_string(line_number));
    }
    records.push_back(record);
  }
  file.close_file();
  return records;
}

void TableFileWriter::put(const Record& record) {
  line_.clear();
  append_record_text(record, &line_);
  line_ += "\r\n";
  replacement_.file().write_text(line_);
}

void save_table_file(const FileName& name, const std::vector<Record>& records) {
  save_table_file(name, [&records](TableFileWriter& out) {
    for (const Record& record : records) out.put(record);
  });
}

void save_table_file(const FileName& name, const std::function<void(TableFileWriter&)>& fill) {
  TableFileWriter writer(name);
  fill(writer);
  // Reached only when fill returns normally; an exception from it leaves the writer uncommitted.
  writer.commit();
}

}  // namespace platform
