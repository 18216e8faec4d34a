#include "formdraw/files/layout_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "formdraw/files/databank_file.h"
#include "formdraw/model/layout_tables.h"
#include "platform/base/error.h"
#include "platform/base/scope_exit.h"
#include "platform/files/file_backup.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"

namespace formdraw {

namespace {

class LineWriter {
 public:
  explicit LineWriter(platform::OpenFile& out) : out_(out) {}

  template <typename T>
  void put(std::string_view table, const T& record) {
    // The buffer is reused between records, and append_record_line adds to what it holds.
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
  // A failure on the way leaves every field in `field` again.
  platform::ScopeExit put_back([&] {
    for (size_t i = moved; i < sorted.size(); ++i) model.tempfield.append(sorted[i]);
    move_tempfield_to_field(model);
  });
  for (const Field& f : sorted) {
    lines.put("field", f);
    model.tempfield.append(f);
    ++moved;
  }
  // 2.
  databank(model);
  put_back.release();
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
  size_t dot = name.find_last_of('.');
  // A leading "." and one of a ".." pair start no extension.
  if (dot == std::string_view::npos || dot < start + 1 || name[dot - 1] == '.') {
    return std::string(name) + ".bak";
  }
  return std::string(name.substr(0, dot)) + ".bak";
}

void keep_layout_backup(const std::string& target) {
  if (!platform::file_exists(platform::FileName::on_disk(target))) return;
  const std::string backup = backup_name(target);
  if (backup == target) return;  // FORM.bak would be its own backup
  try {
    platform::delete_file(platform::FileName::on_disk(backup));
  } catch (const platform::platform_error& e) {
    if (e.code() != platform::kDosFileNotFound) return;
  }
  // Unlike a rename, this leaves the file in place until the new one
  // replaces it, so the name never stands empty.
  platform::backup_file(platform::FileName::on_disk(target), platform::FileName::on_disk(backup));
}

void write_layout_files(LayoutModel& model, const platform::FileName& name,
                        const std::function<void()>& before_commit) {
  platform::FileReplacement layout(name);
  std::optional<DatabankFile> databank;
  write_layout(model, layout.file(),
               [&databank, &layout](LayoutModel& m) { databank.emplace(m, layout.mode()); });
  layout.file().sync();
  if (before_commit) before_commit();
  layout.commit();
  try {
    databank->commit();
  } catch (const platform::platform_error& e) {
    throw DatabankNotUpdated(e.code(), e.detail(), e.system_error());
  }
}

bool write_layout_file(LayoutModel& model, std::string_view name) {
  try {
    write_layout_files(model, platform::FileName(name), {});
  } catch (const platform::platform_error&) {
    return false;
  }
  return true;
}

}  // namespace formdraw
