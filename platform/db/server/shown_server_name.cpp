#include "platform/db/server/shown_server_name.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <string>

namespace platform {

namespace {

// The fields that are secrets, whatever spelling of the URI set them.
constexpr const char* kSecrets[] = {"password", "sslpassword"};

bool is_secret(const char* keyword) {
  for (const char* secret : kSecrets) {
    if (std::strcmp(keyword, secret) == 0) return true;
  }
  return false;
}

// `text` percent-encoded but for the characters a URI keeps as they are.
std::string encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A host name the authority part may hold as it is.
bool plain_host(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.')) {
      return false;
    }
  }
  return true;
}

// Whether libpq's reading of a user part with a password put part of the
// password elsewhere: a password holding "/", "?" or "@" unescaped makes
// libpq read the rest as a port that is no number, or as a host or
// database name holding "@".
bool misread_password(PQconninfoOption* options) {
  for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (o->val == nullptr) continue;
    std::string_view keyword = o->keyword;
    std::string_view value = o->val;
    if (keyword == "port" && value.find_first_not_of("0123456789,") != std::string_view::npos) {
      return true;
    }
    if ((keyword == "host" || keyword == "dbname") && value.find('@') != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Made anew from libpq's own reading of the URI, so that a password is left
// out however it was written (in the user part, as a parameter in any
// percent-encoding, with characters the URI should have escaped).
std::string shown_server_name(std::string_view name) {
  const std::string scheme(name.substr(0, name.find("://") + 3));
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
      PQconninfoParse(std::string(name).c_str(), &error), PQconninfoFree);
  PQfreemem(error);
  if (!options) return scheme + " (not a connection URI)";
  // Read as meant: the user up to the first ":", the server from the last
  // "@" on.
  const size_t user_end = name.find_first_of(":@", scheme.size());
  const size_t last_at = name.rfind('@');
  if (misread_password(options.get()) && user_end != std::string_view::npos &&
      last_at != std::string_view::npos && last_at > user_end) {
    return shown_server_name(scheme +
                             std::string(name.substr(scheme.size(), user_end - scheme.size())) +
                             std::string(name.substr(last_at)));
  }
  std::string user, host, port, dbname, query;
  auto add = [&](const char* keyword, std::string_view value) {
    query += query.empty() ? "?" : "&";
    query += std::string(keyword) + "=" + encoded(value);
  };
  for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    if (o->val == nullptr || is_secret(o->keyword)) continue;
    std::string_view keyword = o->keyword;
    if (keyword == "user") {
      user = o->val;
    } else if (keyword == "dbname") {
      dbname = o->val;
    } else if (keyword == "host") {
      host = o->val;
    } else if (keyword == "port") {
      port = o->val;
    }
  }
  std::string authority = user.empty() ? "" : encoded(user) + "@";
  const bool host_in_authority = host.empty() || plain_host(host);
  if (host_in_authority) {
    authority += host;
    if (!port.empty()) authority += ":" + port;
  } else {
    add("host", host);
    if (!port.empty()) add("port", port);
  }
  for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    if (o->val == nullptr || is_secret(o->keyword)) continue;
    std::string_view keyword = o->keyword;
    if (keyword == "user" || keyword == "dbname" || keyword == "host" || keyword == "port")
      continue;
    add(o->keyword, o->val);
  }
  return scheme + authority + "/" + encoded(dbname) + query;
}

}  // namespace platform
