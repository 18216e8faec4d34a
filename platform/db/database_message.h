#ifndef PLATFORM_DB_DATABASE_MESSAGE_H_
#define PLATFORM_DB_DATABASE_MESSAGE_H_

#include <string>
#include <string_view>

#include "platform/base/error.h"

namespace platform {

// What an error code means for the database `name`, in the words of its
// kind: a server mailbox is a mailbox, never a file ("mailbox not found",
// "mailbox exists", "mailbox damaged").
std::string database_error_text(std::string_view name, int code);

// The one line that tells a person what failed with the database `name`:
// its name as it may be shown (no secret), what the code means and the
// code, and for a server mailbox the reason the back end gave, which ends
// with the server's own message and SQLSTATE when the server sent one:
//   postgresql://mail@db/post: access denied (error 7005): permission denied
//   (mail needs SELECT on mailbox.keys): permission denied for table keys
//   (SQLSTATE 42501)
std::string database_error_line(std::string_view name, const platform_error& error);

}  // namespace platform

#endif  // PLATFORM_DB_DATABASE_MESSAGE_H_
