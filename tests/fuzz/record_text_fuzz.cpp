// The record reader on any line: it never crashes, and every record it
// accepts is written and read again as the same record, in the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/records/record_text.h"

namespace {

// The layout tables plus the shapes other files use (settings, text lists).
const platform::Vocabulary& vocabulary() {
  static const platform::Vocabulary v = [] {
    platform::Vocabulary all = formdraw::layout_vocabulary();
    using namespace platform;
    all.add("miscell_vars", {integer_field(), integer_field(), integer_field(), text_field(),
                             text_field(), text_field()});
    all.add("mailsys", {text_field(), text_field(), text_field(), integer_field(), integer_field(),
                        integer_field(), text_list_field()});
    return all;
  }();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  std::optional<platform::Record> record = platform::read_record(line, vocabulary());
  if (!record) return 0;
  std::string written = platform::write_record(*record);
  std::optional<platform::Record> again = platform::read_record(written, vocabulary());
  if (!again || !(*again == *record)) std::abort();
  if (platform::write_record(*again) != written) std::abort();
  if (written.find('\n') != std::string::npos || written.find('\r') != std::string::npos) {
    std::abort();  // a record is always one line
  }
  return 0;
}
