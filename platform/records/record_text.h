#ifndef PLATFORM_RECORDS_RECORD_TEXT_H_
#define PLATFORM_RECORDS_RECORD_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/records/record.h"
#include "platform/records/vocabulary.h"

// The one-line text form of a table record, shared by every table file:
//
//   field("MCI_id",str,2,14,30)     txtfield(0,60,8,"Databank")     insmode
//
// The table name, then the field values in parentheses separated by commas
// (a table without fields is its bare name). Integers are decimal, 16-bit
// signed; texts stand in double quotes, with \n for a line feed, \" for a
// double quote and \\ for a backslash; names stand bare; a list of texts is
// ["a","b"]. The writer writes no blanks.
namespace platform {

inline constexpr int kMinRecordInteger = -32768;
inline constexpr int kMaxRecordInteger = 32767;

// Reads one line (without its line end) as a record of one of the
// vocabulary's tables. Blanks and tabs may stand around every token; a text
// keeps a backslash before any character other than n, " and \ (and reads
// that character normally) and reads a carriage return as a blank, as the
// writer writes it. Not a record: an unknown table name, a wrong
// number of fields, a field of the wrong kind or a name the field does not
// allow, an integer outside the 16-bit range, a missing quote, bracket or
// parenthesis, and anything but blanks after the record.
std::optional<Record> read_record(std::string_view line, const Vocabulary& vocabulary);

// As above, filling *record in place (its storage is reused, which matters
// when a reader takes many lines); false when the line is not a record, and
// *record is then unspecified.
bool read_record(std::string_view line, const Vocabulary& vocabulary, Record* record);

// Where a line that is not a record goes wrong: the offset of the first
// token (after its blanks) that could not be read, or of what follows the
// record; nothing when the line is a record.
std::optional<size_t> record_error_offset(std::string_view line, const Vocabulary& vocabulary);

// The record's line, without a line end. A carriage return inside a text is
// written as a blank, so that the line never breaks.
std::string write_record(const Record& record);
void append_record_text(const Record& record, std::string* out);

// The pieces of a record line, for writers that format records of their own
// shapes without building a Record first: an integer in decimal, a text in
// double quotes with its escapes.
void append_integer_text(int number, std::string* out);
void append_quoted_text(std::string_view text, std::string* out);

}  // namespace platform

#endif  // PLATFORM_RECORDS_RECORD_TEXT_H_
