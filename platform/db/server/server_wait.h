#ifndef PLATFORM_DB_SERVER_SERVER_WAIT_H_
#define PLATFORM_DB_SERVER_SERVER_WAIT_H_

#include <chrono>
#include <optional>
#include <string>

#include "platform/base/error.h"

struct pg_conn;

namespace platform {

// How long a station waits for the server, and what it keeps of a server
// that did not answer. One deadline bounds a program's whole wait:
// - A wait for the server (the connection being made, the answer to a
//   statement or a commit) that has had no answer after kServerWaitLimit
//   is given up. A statement so given up is cancelled on the server, which
//   may take kCancelWaitLimit more.
// - A server that could not be reached, refused the login or went silent
//   is not tried again for kServerWaitLimit: every connection to it in that
//   time fails at once as the first one did. So a run that meets a dead
//   server waits for it once, whatever it tries afterwards, instead of once
//   for each step of its error handling.
// A lock another station holds is no wait for the server: it is waited
// for by the locking rule (station_lock.h).
inline constexpr std::chrono::milliseconds kServerWaitLimit{5000};
inline constexpr std::chrono::milliseconds kCancelWaitLimit{500};

// How either end notices a link that died: TCP keepalives after
// kKeepaliveIdle s of silence, every kKeepaliveInterval s, kKeepaliveCount
// times (about 11 s in all), and a send never acknowledged after
// kUnacknowledgedLimitMs. The client sets them for its connection, and
// each transaction for the server's end (ServerLocks::begin), so that the
// server lets go of what a lost station held.
inline constexpr int kKeepaliveIdle = 5;
inline constexpr int kKeepaliveInterval = 2;
inline constexpr int kKeepaliveCount = 3;
inline constexpr int kUnacknowledgedLimitMs = 10000;

using ServerClock = std::chrono::steady_clock;

// What a wait for the connection's socket waits for.
enum class SocketReady { read, write, read_or_write };
// Waits until the connection's socket is ready for `ready`; false when
// `until` came first.
bool wait_for_socket(pg_conn* conn, SocketReady ready, ServerClock::time_point until);

// Asks the server to stop the statement the connection is waiting for,
// waiting kCancelWaitLimit at most for it to take the request (a server
// that hangs may never do so). Never raises.
void cancel_statement(pg_conn* conn) noexcept;

// The failure a connection to `uri` met within the last kServerWaitLimit,
// if any.
std::optional<platform_error> recent_failure(const std::string& uri);
// Keeps `failure` as the server's answer to connecting to `uri`, for
// kServerWaitLimit.
void remember_failure(const std::string& uri, const platform_error& failure);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_WAIT_H_
