#ifndef FORMDRAW_FILES_LAYOUT_LINE_H_
#define FORMDRAW_FILES_LAYOUT_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/records/record.h"

namespace formdraw {

// What one line of a layout file holds.
enum class LayoutLine : uint8_t { field, txtfield, other, not_a_record };

// Reads one line of a layout file. A layout is mostly `field` and `txtfield`
// lines, so those go straight into *field or *text, without a generic record
// between; any other kind goes into *other. Accepts exactly the lines that
// read_record accepts with the layout vocabulary, and gives the same records.
// Whatever the line, the three outputs not named by the result are left
// unspecified.
LayoutLine read_layout_line(std::string_view line, Field* field, TxtField* text,
                            platform::Record* other);

// A field or txtfield line's values, its text not yet a string of its own.
struct LayoutLineView {
  std::string_view text;            // a field's name or a txtfield's text
  FieldType type = FieldType::str;  // fields only
  int row = 0;
  int col = 0;
  int length = 0;
};

// The same lines read the same way, a field's or a txtfield's text left as
// a view: into the line when it is plain, else into *scratch, which then
// holds it with its escapes undone.
LayoutLine read_layout_line(std::string_view line, LayoutLineView* view, std::string* scratch,
                            platform::Record* other);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_LINE_H_
