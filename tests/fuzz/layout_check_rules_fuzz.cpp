// The load check against the plain walk of its rules: any bytes are read as
// a list of field and text records on four rows, each of five bytes (kind
// and row; column; length; name or text length), so that rows fill with
// hundreds of records, clashing or not. The list, written as a layout file,
// is loaded as "Load screen layout" reads it, every problem line skipped;
// every problem (message and line) and the stored tables must be those of
// the walk.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formdraw/model/layout_tables.h"
#include "platform/records/record_text.h"
#include "tests/fuzz/fuzz_layout.h"
#include "tests/support/layout_check_reference.h"

namespace {

platform::Record record_of(const uint8_t* b) {
  const int row = (b[0] >> 1) & 3;
  const int col = ((b[1] << 8 | b[2]) % 1200) - 20;
  const int length = static_cast<int8_t>(b[3]) % 24;  // -23 to 23
  if (b[0] & 1) {
    return formdraw::to_record(
        "field", formdraw::Field{"f" + std::to_string(b[4] % 200), formdraw::FieldType::str, row,
                                 col, length});
  }
  // Mostly texts of their written length, some longer or shorter, a few
  // long ones that reach over many others.
  size_t real = length < 0 ? 0 : static_cast<size_t>(length);
  if (b[4] >= 200) real = b[4] >= 250 ? 300 : static_cast<size_t>(b[4] - 200);
  return formdraw::to_record("txtfield",
                             formdraw::TxtField{row, col, length, std::string(real, 't')});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8000) return 0;
  std::vector<platform::Record> records;
  std::string file;
  for (size_t i = 0; i + 5 <= size; i += 5) {
    records.push_back(record_of(data + i));
    file += platform::write_record(records.back()) + "\n";
  }
  if (records.empty()) return 0;

  test_support::ReferenceLayoutCheck reference;
  std::vector<fuzz::LayoutProblem> expected;
  for (size_t i = 0; i < records.size(); ++i) {
    if (std::optional<std::string> message = reference.check_record(records[i])) {
      expected.push_back({*message, static_cast<int>(i), 0});
    }
  }

  formdraw::LayoutModel model;
  std::vector<fuzz::LayoutProblem> problems = fuzz::load(model, file);
  if (problems.size() != expected.size()) std::abort();
  for (size_t i = 0; i < problems.size(); ++i) {
    if (problems[i].message != expected[i].message || problems[i].line != expected[i].line) {
      std::abort();
    }
  }
  if (model.field.records() != reference.fields()) std::abort();
  if (model.txtfield.records() != reference.texts()) std::abort();
  return 0;
}
