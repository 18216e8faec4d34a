#include "formdraw/files/layout_writer.h"

#include <algorithm>
#include <vector>

#include "formdraw/files/databank_file.h"
#include "formdraw/model/layout_tables.h"
#include "platform/base/error.h"
#include "platform/files/file_replacement.h"

namespace formdraw {

namespace {

class LineWriter {
 public:
  explicit LineWriter(platform::OpenFile& out) : out_(out) {}

  template <typename T>
  void put(std::string_view table, const T& record) {
    line_.clear();
    append_record_line(table, record, &line_);
    line_ += "\r\n";
    out_.write_text(line_);
  }

 private:
  platform::OpenFile& out_;
  std::string line_;
};

void move_tempfield_to_field(LayoutModel& model) {
  model.tempfield.for_each([&model](const Field& f) { model.field.append(f); });
  model.tempfield.remove_all();
}

}  // namespace

void write_layout(LayoutModel& model, platform::OpenFile& out, const DatabankStep& databank) {
  LineWriter lines(out);

  // 1. The fields by row, then column; a stable sort keeps equal positions
  // in table order, as picking the smallest one by one would.
  std::vector<Field> sorted = model.field.records();
  std::stable_sort(sorted.begin(), sorted.end(), [](const Field& a, const Field& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  if (!sorted.empty()) model.tempminfield.remove_all();
  model.field.remove_all();
  size_t moved = 0;
  try {
    for (const Field& f : sorted) {
      lines.put("field", f);
      model.tempfield.append(f);
      ++moved;
    }
    // 2.
    databank(model);
  } catch (...) {
    for (size_t i = moved; i < sorted.size(); ++i) model.tempfield.append(sorted[i]);
    move_tempfield_to_field(model);
    throw;
  }
  // 3.
  move_tempfield_to_field(model);

  // 4. The other sections, each table in table order.
  for (int section = 2; section <= kLayoutFileSections; ++section) {
    for_each_layout_table([&](const auto& table) {
      if (table.file_section != section) return;
      (model.*table.member).for_each([&](const auto& record) { lines.put(table.name, record); });
    });
  }

  // 5.
  if (!model.txtfield_with_text("Databank") && model.field_named("MCI_id")) {
    lines.put("txtfield", TxtField{0, 60, 8, "Databank"});
  }
}

std::string backup_name(std::string_view name) {
  size_t last_sep = name.find_last_of("\\/");
  size_t start = last_sep == std::string_view::npos ? 0 : last_sep + 1;
  for (size_t i = start; i < name.size(); ++i) {
    if (name[i] != '.') continue;
    if (i + 1 < name.size() && name[i + 1] == '.') {
      ++i;  // ".." is no extension
      continue;
    }
    if (i == start) continue;  // nor is a leading "."
    return std::string(name.substr(0, i)) + ".bak";
  }
  return std::string(name) + ".bak";
}

bool write_layout_file(LayoutModel& model, std::string_view name) {
  try {
    platform::FileReplacement replacement(name);
    write_layout(model, replacement.file(),
                 [](LayoutModel& m) { write_databank_file(m, kDatabankFileName); });
    replacement.commit();
  } catch (const platform::platform_error&) {
    return false;
  }
  return true;
}

}  // namespace formdraw
