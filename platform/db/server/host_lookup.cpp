/*
 * Rewrites a connection's host settings so that libpq gets numeric addresses and has no name left
 * to wait for. The host list is split and the names in it go to a forked child, which writes its
 * findings as text into a pipe. The parent reads the pipe against a deadline, then parses the text
 * and builds host, hostaddr and port lists that must stay in step, item for item. Where no child
 * could be started, the names go on without addresses.
 */
#include "platform/db/server/host_lookup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

namespace platform {

namespace {

// libpq's lists: comma-separated, an empty item standing for the default.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(',', from);
    // For the last item comma is npos, and substr cuts the huge length to what is left. "a,,b"
    // gives "a", "" and "b"; an empty list gives one empty item, so the result always has at least
    // one.
    items.push_back(list.substr(from, comma - from));
    if (comma == std::string::npos) return items;
    from = comma + 1;
  }
}

std::string join(const std::vector<std::string>& items) {
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) list += (i == 0 ? "" : ",") + items[i];
  return list;
}

// A name the resolver is asked for: not a Unix socket's folder (a path, or
// an abstract socket's @name, or the default) and not a numeric address.
bool needs_lookup(const std::string& host) {
  if (host.empty() || host[0] == '/' || host[0] == '@') return false;
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) != 1 &&
         inet_pton(AF_INET6, host.c_str(), address) != 1;
}

// The child's answer, one line a name: the name, a tab, and its numeric
// addresses each followed by a blank, or "!" and the resolver's reason.
std::string addresses_of(const std::vector<std::string>& names) {
  std::string answer;
  for (const std::string& name : names) {
    answer += name + '\t';
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // With one socket type asked for, each address comes back once rather than once for every
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int failed = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (failed != 0) {
      answer += std::string("!") + gai_strerror(failed);
    } else {
      for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[NI_MAXHOST];
        // NI_NUMERICHOST only formats the address and asks no name service; an address that cannot
        // be formatted is passed over.
        if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) ==
            0) {
          answer += std::string(text) + ' ';
        }
      }
      freeaddrinfo(found);
    }
    answer += '\n';
  }
  return answer;
}

// Runs addresses_of in a child and reads its answer until `until`; the
// child is killed if the answer is not whole by then.
std::optional<std::string> answer_within(const std::vector<std::string>& names,
                                         ServerClock::time_point until) {
  int pipe_ends[2];
  // An empty answer differs from nullopt: the caller finds no addresses in it and goes on, while
  // nullopt makes it raise.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const std::string answer = addresses_of(names);
    for (size_t at = 0; at < answer.size();) {
      // A pipe may take only part of a long answer, so the loop goes on from what was written.
      const ssize_t wrote = ::write(pipe_ends[1], answer.data() + at, answer.size() - at);
      if (wrote <= 0) break;
      at += static_cast<size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  if (child < 0) {
    ::close(pipe_ends[0]);
    return std::string();  // libpq looks the names up itself
  }
  std::string answer;
  bool whole = false;
  for (;;) {
    // Worked out anew each round, so neither interruptions nor partial reads stretch the deadline.
    // Rounded up, since 0.4 ms left would otherwise count as 0 and end the wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - ServerClock::now());
    if (left.count() <= 0) break;
    pollfd fd{pipe_ends[0], POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char part[4096];
    const ssize_t got = ::read(pipe_ends[0], part, sizeof part);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // End of file comes only when no write end is open, which is why the parent closes its own
      // before reading.
      whole = got == 0;
      break;
    }
    answer.append(part, static_cast<size_t>(got));
  }
  ::close(pipe_ends[0]);
  // Without the kill, the waitpid below would last as long as the child's resolver does.
  if (!whole) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!whole) return std::nullopt;
  return answer;
}

}  // namespace

void look_up_hosts(std::map<std::string, std::string>& settings, ServerClock::time_point until) {
  if (settings.count("hostaddr") != 0 || std::getenv("PGHOSTADDR") != nullptr) return;
  std::string host_list;
  if (settings.count("host") != 0) {
    host_list = settings["host"];
  } else if (settings.count("service") == 0 && std::getenv("PGSERVICE") == nullptr &&
             std::getenv("PGHOST") != nullptr) {
    host_list = std::getenv("PGHOST");  // as libpq would take it
  }
  const std::vector<std::string> hosts = split(host_list);
  std::vector<std::string> names;
  for (const std::string& host : hosts) {
    if (needs_lookup(host)) names.push_back(host);
  }
  if (names.empty()) return;
  const bool has_ports = settings.count("port") != 0;
  const std::vector<std::string> ports = split(has_ports ? settings["port"] : "");
  // Ports are paired with hosts only when there are as many of them and more than one: hosts "a,b"
  // with ports "1,2". A single port serves all hosts and its setting stays untouched.
  const bool port_each = ports.size() == hosts.size() && hosts.size() > 1;
  if (has_ports && ports.size() != 1 && !port_each) return;  // libpq says what is wrong

  const std::optional<std::string> answer = answer_within(names, until);
  if (!answer) {
    throw platform_error(kDbServerUnreachable,
                         "the name service did not answer for " + names.front() + " within " +
                             std::to_string(kServerWaitLimit.count() / 1000) + " s");
  }
  std::map<std::string, std::vector<std::string>> addresses;
  std::map<std::string, std::string> refused;
  for (size_t at = 0; at < answer->size();) {
    size_t end = answer->find('\n', at);
    if (end == std::string::npos) end = answer->size();
    const std::string line = answer->substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // In a line that ends at its tab, tab + 1 is the line's size, which compare accepts; the name
    // then gets an empty address list.
    if (line.compare(tab + 1, 1, "!") == 0) {
      refused[line.substr(0, tab)] = line.substr(tab + 2);
      continue;
    }
    std::vector<std::string>& found = addresses[line.substr(0, tab)];
    for (size_t from = tab + 1; from < line.size();) {
      const size_t blank = line.find(' ', from);
      found.push_back(line.substr(from, blank - from));
      from = blank == std::string::npos ? line.size() : blank + 1;
    }
  }
  std::vector<std::string> new_hosts, new_addresses, new_ports;
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string port = port_each ? ports[i] : "";
    // libpq goes on to the next host past one it cannot look up.
    if (needs_lookup(hosts[i]) && refused.count(hosts[i]) != 0) continue;
    auto found = addresses.find(hosts[i]);
    // An empty hostaddr item keeps the place of a host that has no address here, so the lists stay
    // equally long.
    if (!needs_lookup(hosts[i]) || found == addresses.end() || found->second.empty()) {
      new_hosts.push_back(hosts[i]);
      new_addresses.push_back("");
      new_ports.push_back(port);
      continue;
    }
    // Hosts "a,b" with ports "1,2", where a has addresses x and y and b has z, become hosts
    // "a,a,b", addresses "x,y,z" and ports "1,1,2".
    for (const std::string& address : found->second) {
      new_hosts.push_back(hosts[i]);
      new_addresses.push_back(address);
      new_ports.push_back(port);
    }
  }
  // Only refused names are skipped above, so an empty list means that every host was refused and
  // the first name has its reason in the map.
  if (new_hosts.empty()) {
    // As libpq words it.
    throw platform_error(kDbServerUnreachable, "could not translate host name \"" + names.front() +
                                                   "\" to address: " + refused[names.front()]);
  }
  settings["host"] = join(new_hosts);
  settings["hostaddr"] = join(new_addresses);
  if (port_each) settings["port"] = join(new_ports);
}

}  // namespace platform
