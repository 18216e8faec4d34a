#include "platform/files/table_file.h"

#include "platform/base/error.h"
#include "platform/files/open_file.h"
#include "platform/records/record_text.h"

namespace platform {

std::vector<Record> load_table_file(const FileName& name, const Vocabulary& vocabulary) {
  OpenFile file = OpenFile::open_read(name).value();
  std::vector<Record> records;
  std::string_view line;
  int line_number = 0;
  Record record;
  while (file.read_line(&line)) {
    ++line_number;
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
  writer.commit();
}

}  // namespace platform
