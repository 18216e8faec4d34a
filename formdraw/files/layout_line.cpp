/*
 * Parses one layout line, taking a direct path for the two frequent record kinds and the generic
 * record reader for the rest. The view overload does the parsing; the overload with records calls
 * it and copies the values out. A view's text points into the line or the scratch string, so it is
 * good only while that storage stays unchanged.
 */
#include "formdraw/files/layout_line.h"

#include <optional>

#include "platform/records/record_scanner.h"
#include "platform/records/record_text.h"

namespace formdraw {

namespace {

// field("name",type,row,col,length)
bool read_field(platform::RecordScanner& in, LayoutLineView* field, std::string* scratch) {
  // The chain stops at the first mismatch, so a false result can leave the view partly filled.
  if (!in.take('(') || !in.text(&field->text, scratch) || !in.take(',')) return false;
  std::optional<FieldType> type = fieldtype_from_name(in.name());
  if (!type) return false;
  field->type = *type;
  return in.take(',') && in.integer(&field->row) && in.take(',') && in.integer(&field->col) &&
         in.take(',') && in.integer(&field->length) && in.take(')') && in.at_record_end();
}

// txtfield(row,col,length,"text")
bool read_text(platform::RecordScanner& in, LayoutLineView* text, std::string* scratch) {
  return in.take('(') && in.integer(&text->row) && in.take(',') && in.integer(&text->col) &&
         in.take(',') && in.integer(&text->length) && in.take(',') &&
         in.text(&text->text, scratch) && in.take(')') && in.at_record_end();
}

}  // namespace

LayoutLine read_layout_line(std::string_view line, LayoutLineView* view, std::string* scratch,
                            platform::Record* other) {
  // As the program writes them: the table name first, its bracket right
  // after it. Such a line needs no scan for its name.
  if (line.starts_with("field(")) {
    // Drops the 5 characters of the name but keeps the bracket, which read_field takes first, just
    // as it does after in.name() below.
    platform::RecordScanner in(line.substr(5));
    return read_field(in, view, scratch) ? LayoutLine::field : LayoutLine::not_a_record;
  }
  if (line.starts_with("txtfield(")) {
    platform::RecordScanner in(line.substr(8));
    return read_text(in, view, scratch) ? LayoutLine::txtfield : LayoutLine::not_a_record;
  }
  platform::RecordScanner in(line);
  std::string_view table = in.name();
  if (table == "field") {
    return read_field(in, view, scratch) ? LayoutLine::field : LayoutLine::not_a_record;
  }
  if (table == "txtfield") {
    return read_text(in, view, scratch) ? LayoutLine::txtfield : LayoutLine::not_a_record;
  }
  // Starts again from the whole line, since the scanner above has already consumed the name.
  return platform::read_record(line, layout_vocabulary(), other) ? LayoutLine::other
                                                                 : LayoutLine::not_a_record;
}

LayoutLine read_layout_line(std::string_view line, Field* field, TxtField* text,
                            platform::Record* other) {
  LayoutLineView view;
  // A text with escapes is made in the string it ends in.
  std::string& scratch = line.starts_with("txtfield") ? text->text : field->name;
  LayoutLine kind = read_layout_line(line, &view, &scratch, other);
  if (kind == LayoutLine::field) {
    // Equal pointers mean the unescaped text was built in this very string, so no copy is needed.
    // Otherwise the view points into the line, or into the other record's string when the prefix
    // guess missed, and is copied.
    if (view.text.data() != field->name.data()) field->name.assign(view.text);
    field->type = view.type;
    field->row = view.row;
    field->col = view.col;
    field->length = view.length;
  } else if (kind == LayoutLine::txtfield) {
    if (view.text.data() != text->text.data()) text->text.assign(view.text);
    text->row = view.row;
    text->col = view.col;
    text->length = view.length;
  }
  return kind;
}

}  // namespace formdraw
