#ifndef MAILBOX_MAILBOX_SCHEMA_H_
#define MAILBOX_MAILBOX_SCHEMA_H_

#include <array>

#include "platform/db/db_types.h"
#include "platform/records/vocabulary.h"

// What the mailbox file mail.mbx holds, as mailcheck and boxclear see it.
// The product's other programs create and fill it; these two only open its
// indexes by name and search "To ID".
namespace mailbox {

// The mailbox is always opened under this selector.
inline constexpr platform::database_id dba = platform::database_id::dba;

inline constexpr char kMailboxFileName[] = "mail.mbx";

// The receivers' user identifiers: a user has mail when their identifier
// is a key of this index.
inline constexpr char kToIdIndex[] = "To ID";

struct MailboxIndex {
  const char* name;
  const char* missing_message;  // what boxclear shows when it is not there
};

// The six indexes, in the order boxclear opens them.
inline constexpr std::array<MailboxIndex, 6> kMailboxIndexes = {{
    {"MailSystem", "\n No Mail System!"},
    {"User ID", "\n No Users!"},
    {"Surname", "\n No User Names!"},
    {"From ID", "\n No Mail Items!"},
    {"MailName", "\n No Mail Files!"},
    {kToIdIndex, "\n No Mail Receivers!"},
}};

// The record kinds, each kept in the chain of its name: mailsys (three
// texts, three integers, a text list), mailuser (seven texts, an integer, a
// text), mailitem (six texts).
inline constexpr std::array<const char*, 3> kMailboxRecordKinds = {"mailsys", "mailuser",
                                                                   "mailitem"};
const platform::Vocabulary& mailbox_record_vocabulary();

}  // namespace mailbox

#endif  // MAILBOX_MAILBOX_SCHEMA_H_
