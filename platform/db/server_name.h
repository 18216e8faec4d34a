#ifndef PLATFORM_DB_SERVER_NAME_H_
#define PLATFORM_DB_SERVER_NAME_H_

#include <string>
#include <string_view>

namespace platform {

// Whether a database name is a server mailbox: a connection URI of the
// database server ("postgresql://..." or "postgres://..."). Any other name
// is a database file.
bool is_server_name(std::string_view name);

// The name as it may be shown: a server URI as libpq reads it, made anew
// without its secrets (password, sslpassword) in whatever spelling they
// were given (libpq's reading is the server module's: without the module,
// the scheme alone); a file name unchanged.
std::string shown_database_name(std::string_view name);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_NAME_H_
