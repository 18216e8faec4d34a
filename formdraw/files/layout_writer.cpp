#include "formdraw/files/layout_writer.h"

#include <algorithm>
#include <vector>

#include "formdraw/files/databank_file.h"
#include "platform/error.h"
#include "platform/files/file_replacement.h"
#include "platform/records/record_text.h"

namespace formdraw {

namespace {

class LineWriter {
 public:
  explicit LineWriter(platform::OpenFile& out) : out_(out) {}

  void put(const platform::Record& record) {
    line_.clear();
    platform::append_record_text(record, &line_);
    end_line();
  }

  // The bulk of a layout, formatted straight from the records (the same
  // text as through to_record).
  void put(const Field& f) {
    line_.assign("field(");
    platform::append_quoted_text(f.name, &line_);
    line_ += ',';
    line_ += fieldtype_name(f.type);
    for (int n : {f.row, f.col, f.length}) {
      line_ += ',';
      platform::append_integer_text(n, &line_);
    }
    line_ += ')';
    end_line();
  }

  void put(const TxtField& t) {
    line_.assign("txtfield(");
    for (int n : {t.row, t.col, t.length}) {
      platform::append_integer_text(n, &line_);
      line_ += ',';
    }
    platform::append_quoted_text(t.text, &line_);
    line_ += ')';
    end_line();
  }

 private:
  platform::OpenFile& out_;
  void end_line() {
    line_ += "\r\n";
    out_.write_text(line_);
  }

  std::string line_;
};

template <typename T, typename ToRecord>
void write_table(const platform::OrderedTable<T>& table, LineWriter& out, ToRecord&& to) {
  table.for_each([&](const T& record) { out.put(to(record)); });
}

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
      lines.put(f);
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

  // 4.
  model.txtfield.for_each([&lines](const TxtField& t) { lines.put(t); });
  write_table(model.field_act, lines, [](const FieldAct& a) { return to_record(a); });
  write_table(model.value, lines, [](const FieldValue& v) { return to_record(v); });
  write_table(model.windowsize, lines, [](const WindowSize& s) { return to_record(s); });
  write_table(model.windowpos, lines, [](const RowCol& p) { return to_record("windowpos", p); });
  write_table(model.pastebox, lines, [](const PasteBox& b) { return to_record(b); });
  write_table(model.separator, lines, [](const OneText& s) { return to_record("separator", s); });
  write_table(model.notes_format, lines, [](const NotesFormat& n) { return to_record(n); });

  // 5.
  if (!model.txtfield_with_text("Databank") && model.field_named("MCI_id")) {
    lines.put(to_record(TxtField{0, 60, 8, "Databank"}));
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
