#ifndef PLATFORM_DB_SERVER_HOST_LOOKUP_H_
#define PLATFORM_DB_SERVER_HOST_LOOKUP_H_

#include <map>
#include <string>

#include "platform/db/server/server_wait.h"

namespace platform {

// libpq looks a server's host name up with the system's resolver, which it
// waits for without limit (a name service that does not answer holds a
// station for as long as the resolver's own retries last). So the names a
// connection's settings give (`host`, else PGHOST) are looked up here
// first, by a child process that is killed at `until`, and handed to
// libpq as `hostaddr` beside the names, which stay for TLS and the
// password file: every address of each name, in the resolver's order, each
// as a host of its own with that name's port.
//
// A name that the resolver refuses is left out, as libpq passes over it;
// when none is left, 1350 gives the resolver's reason. Settings that give `hostaddr` already, or
// only Unix socket folders and numeric addresses, are left as they are; so is a host named only in
// a service file, which libpq reads itself.
//
// Raises 1350 ("the name service did not answer ...") when `until` comes
// first.
void look_up_hosts(std::map<std::string, std::string>& settings, ServerClock::time_point until);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_HOST_LOOKUP_H_
