#ifndef TOOLS_MBXTOOL_TRANSFER_H_
#define TOOLS_MBXTOOL_TRANSFER_H_

#include <istream>
#include <ostream>
#include <string>

// A mailbox's whole contents as text, to move mail in bulk:
//
//   index("To ID")
//   mailitem("m1","a","b","c","d","e") "To ID"="R897" "From ID"="B100"
//   end(1,2)
//
// First one line per index naming it, in the order the indexes were made
// (empty indexes too); then one line per record, in the order the records
// were stored: the record in the record text format, then for each of its
// keys a blank and "INDEX"="KEY", both quoted and escaped as texts of that
// format; last the end line, end(RECORDS,KEYS), with the numbers of record
// lines and keys before it in decimal. Lines end with CR LF; texts are in
// code page 437, as stored. A text cut short lacks its end line (or has it
// cut), so it cannot pass for a whole one.
namespace mbxtool {

// Writes the mailbox `file` to `out`, read in one read transaction. A
// write that fails stops it with a line on `err`.
int export_mailbox(const std::string& file, std::ostream& out, std::ostream& err);

struct ImportOptions {
  // A count of the records read so far kept up to date on the error stream.
  bool progress = false;
  // A text without the end line (one exported before it existed) is taken,
  // with a warning; one that has the end line is checked against it still.
  bool no_end_line = false;
};

// Reads the text from `in` into the mailbox `file` in one update
// transaction, creating it when it does not exist (a server schema without
// a mailbox's tables); a mailbox that holds records already is refused,
// and an empty one is filled. A mailbox made for the import goes again
// when the import fails. The whole text is read and checked before
// anything is written: a line that is not an index line, a record line with
// keys of named indexes or the end line as the last line stops the import
// with its number, as does an end line whose counts do not match and a text
// without the end line; nothing is then stored, and a new mailbox is not
// made.
int import_mailbox(const std::string& file, std::istream& in, std::ostream& err,
                   const ImportOptions& options);

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_TRANSFER_H_
