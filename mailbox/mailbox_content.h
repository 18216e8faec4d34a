#ifndef MAILBOX_MAILBOX_CONTENT_H_
#define MAILBOX_MAILBOX_CONTENT_H_

#include <optional>
#include <string>

#include "platform/db/record_database.h"

namespace mailbox {

// Reads the whole content of the mailbox open under dba, in the
// transaction that is open: every record as a record of the kind its chain
// names (mailsys, mailuser or mailitem, read with the mailbox vocabulary),
// and every key of every index as a text an export can carry (no carriage
// return). The first record or key that is not, by kind and by its place
// in export order, or nothing when all are. That a key refers to a stored
// record is the record database's own check (check_database).
std::optional<std::string> first_content_problem(platform::RecordDatabase& db);

// Whether an error raised while checking a mailbox keeps the check from
// looking at it at all (not found, busy, no right to read it, a server that
// cannot be reached or failed): the mailbox may be sound. Any other error
// on the way is a finding about the mailbox.
bool keeps_check_from_looking(int code);

}  // namespace mailbox

#endif  // MAILBOX_MAILBOX_CONTENT_H_
