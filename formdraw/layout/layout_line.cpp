/*
 * Parses one line of a layout file into the output that matches its table name and returns which
 * one that was. Lines that begin with the usual spelling go by a prefix test straight to the field
 * or text parser; the others have their name scanned first and reach the same parsers, or the
 * general record reader for the remaining tables.
 */
#include "formdraw/layout/layout_line.h"

#include <optional>

#include "platform/records/record_scanner.h"
#include "platform/records/record_text.h"

namespace formdraw {

namespace {

// field("name",type,row,col,length)
bool read_field(platform::RecordScanner& in, Field* field) {
  // Parts are stored as they are read, so a line that fails halfway can leave *field partly
  // overwritten.
  if (!in.take('(') || !in.text(&field->name) || !in.take(',')) return false;
  std::optional<FieldType> type = fieldtype_from_name(in.name());
  if (!type) return false;
  field->type = *type;
  return in.take(',') && in.integer(&field->row) && in.take(',') && in.integer(&field->col) &&
         in.take(',') && in.integer(&field->length) && in.take(')') && in.at_record_end();
}

// txtfield(row,col,length,"text")
bool read_text(platform::RecordScanner& in, TxtField* text) {
  // The chain stops at the first part that does not match, so its calls must keep the order of the
  // line.
  return in.take('(') && in.integer(&text->row) && in.take(',') && in.integer(&text->col) &&
         in.take(',') && in.integer(&text->length) && in.take(',') && in.text(&text->text) &&
         in.take(')') && in.at_record_end();
}

}  // namespace

LayoutLine read_layout_line(std::string_view line, Field* field, TxtField* text,
                            platform::Record* other) {
  // As the program writes them: the table name first, its bracket right
  // after it. Such a line needs no scan for its name.
  if (line.starts_with("field(")) {
    // The 5 skips the name but not the bracket, which read_field takes itself.
    platform::RecordScanner in(line.substr(5));
    return read_field(in, field) ? LayoutLine::field : LayoutLine::not_a_record;
  }
  if (line.starts_with("txtfield(")) {
    platform::RecordScanner in(line.substr(8));
    return read_text(in, text) ? LayoutLine::txtfield : LayoutLine::not_a_record;
  }
  platform::RecordScanner in(line);
  std::string_view table = in.name();
  if (table == "field") return read_field(in, field) ? LayoutLine::field : LayoutLine::not_a_record;
  if (table == "txtfield") {
    return read_text(in, text) ? LayoutLine::txtfield : LayoutLine::not_a_record;
  }
  // This takes the whole line again, because the scan above has already consumed the name.
  return platform::read_record(line, layout_vocabulary(), other) ? LayoutLine::other
                                                                 : LayoutLine::not_a_record;
}

}  // namespace formdraw
