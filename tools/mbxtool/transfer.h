#ifndef TOOLS_MBXTOOL_TRANSFER_H_
#define TOOLS_MBXTOOL_TRANSFER_H_

#include <istream>
#include <ostream>
#include <string>

// A mailbox's whole contents as text, to move mail in bulk:
//
//   index("To ID")
//   mailitem("m1","a","b","c","d","e") "To ID"="R897" "From ID"="B100"
//
// First one line per index naming it, in the order the indexes were made
// (empty indexes too); then one line per record, in the order the records
// were stored: the record in the record text format, then for each of its
// keys a blank and "INDEX"="KEY", both quoted and escaped as texts of that
// format. Lines end with CR LF; texts are in code page 437, as stored.
namespace mbxtool {

// Writes the mailbox `file` to `out`, read in one read transaction.
int export_mailbox(const std::string& file, std::ostream& out, std::ostream& err);

// Reads the text from `in` into the mailbox `file` in one update
// transaction, creating it when it does not exist; a mailbox that holds
// records already is refused. A line that is not an index line or a record
// line with keys of named indexes stops the import with its number, and
// nothing is stored (a mailbox the import created goes again). With
// `progress`, a count of the records read so far is kept up to date on
// `err`.
int import_mailbox(const std::string& file, std::istream& in, std::ostream& err, bool progress);

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_TRANSFER_H_
