// Any line read by the layout reader's own parser and by the generic record
// reader with the layout vocabulary: both accept the same lines and give the
// same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formdraw/files/layout_line.h"
#include "platform/records/record_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  formdraw::Field field;
  formdraw::TxtField text;
  platform::Record other;
  formdraw::LayoutLine kind = formdraw::read_layout_line(line, &field, &text, &other);
  std::optional<platform::Record> record =
      platform::read_record(line, formdraw::layout_vocabulary());
  if (!record) {
    if (kind != formdraw::LayoutLine::not_a_record) std::abort();
    return 0;
  }
  if (record->table == "field") {
    if (kind != formdraw::LayoutLine::field || !(formdraw::field_from(*record) == field)) {
      std::abort();
    }
  } else if (record->table == "txtfield") {
    if (kind != formdraw::LayoutLine::txtfield || !(formdraw::txtfield_from(*record) == text)) {
      std::abort();
    }
  } else if (kind != formdraw::LayoutLine::other || !(other == *record)) {
    std::abort();
  }
  return 0;
}
