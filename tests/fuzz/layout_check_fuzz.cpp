// A layout file of any bytes read as "Load screen layout" reads it, every
// problem line skipped: nothing crashes or leaks. When the file's texts all
// had their true lengths, held no tempfield records and saving adds no
// caption, the saved layout (when not empty) loads again without a problem
// into the same layout tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formdraw/files/layout_writer.h"
#include "platform/files/open_file.h"
#include "platform/records/record_text.h"
#include "tests/fuzz/fuzz_layout.h"

namespace {

using fuzz::load;

bool lengths_were_true(const std::string& bytes) {
  size_t start = 0;
  platform::Record record;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (platform::read_record(line, formdraw::layout_vocabulary(), &record) &&
        record.table == "txtfield" &&
        static_cast<size_t>(record.values[2].as_integer()) != record.values[3].as_text().size()) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::vector<std::string> layout_lines(const formdraw::LayoutModel& model) {
  static const std::vector<std::string> kinds = {"field",    "txtfield",   "field_act",
                                                 "value",    "windowsize", "windowpos",
                                                 "pastebox", "separator",  "notes_format"};
  std::vector<std::string> lines;
  model.for_each_record([&](const platform::Record& r) {
    for (const std::string& kind : kinds) {
      if (r.table == kind) lines.push_back(platform::write_record(r));
    }
  });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\x1A') != std::string::npos) bytes.resize(bytes.find('\x1A'));
  formdraw::LayoutModel model;
  load(model, bytes);

  bool caption = model.field_named("MCI_id") && !model.txtfield_with_text("Databank");
  bool comparable = lengths_were_true(bytes) && model.tempfield.empty() && !caption;

  platform::OpenFile saved = fuzz::file_holding("");
  formdraw::write_layout(model, saved, [](formdraw::LayoutModel&) {});
  saved.flush();
  std::string written = fuzz::contents(saved.descriptor());

  formdraw::LayoutModel again;
  std::vector<fuzz::LayoutProblem> problems_again = load(again, written);
  // An empty file is a syntax error at its first line, so a layout with no
  // records at all does not come back.
  if (written.empty()) comparable = false;
  if (comparable && (!problems_again.empty() || layout_lines(again) != layout_lines(model))) {
    std::abort();
  }
  return 0;
}
