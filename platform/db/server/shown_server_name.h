#ifndef PLATFORM_DB_SERVER_SHOWN_SERVER_NAME_H_
#define PLATFORM_DB_SERVER_SHOWN_SERVER_NAME_H_

#include <string>
#include <string_view>

namespace platform {

// A server mailbox's URI as it may be shown (server_name.h's
// shown_database_name): as libpq reads it, made anew without its secrets.
std::string shown_server_name(std::string_view name);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SHOWN_SERVER_NAME_H_
