#ifndef PLATFORM_DB_SERVER_MODULE_H_
#define PLATFORM_DB_SERVER_MODULE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/back_end.h"
#include "platform/db/station_lock.h"

namespace platform {

// The server back end's one entry point (server/server_back_end.h) as the
// record database reaches it: through the module textforms-server.so,
// loaded on the first server mailbox from installed_module_folder() only
// (never from the current folder or a variable), and kept loaded. The
// programs do not link libpq: a site of file mailboxes needs neither the
// module nor libpq. Without the module, or without libpq, opening a server
// mailbox raises 1354 ("server mailboxes need the package
// textforms-server").
std::unique_ptr<BackEnd> open_server_module(const std::string& uri, const std::string& shown,
                                            const Opening& opening, bool create, LockRetry retry);

// A server URI as it may be shown (server_name.h), read by the module's
// libpq; without the module its scheme alone ("postgresql://").
std::string shown_server_module_name(std::string_view uri);

// The names of the module's two functions, and their types.
inline constexpr const char kServerModuleEntry[] = "textforms_open_server_back_end";
using ServerModuleEntry = BackEnd* (*)(const std::string& uri, const std::string& shown,
                                       const Opening& opening, bool create, LockRetry retry);
inline constexpr const char kServerModuleShownName[] = "textforms_shown_server_name";
using ServerModuleShownName = void (*)(std::string_view uri, std::string* shown);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_MODULE_H_
