/*
 * Recognises database server URIs by their scheme and rebuilds them for display without passwords,
 * treating the part before the first "?" and the parameters after it separately.
 */
#include "platform/db/server_name.h"

namespace platform {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// Drops every "password=..." pair of a URI's parameters (after "?").
std::string without_password_parameter(std::string_view query) {
  std::string kept;
  size_t start = 0;
  // An empty query still runs once and adds nothing. The last pair moves start to size + 1, which
  // ends the loop.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(start, end - start);
    if (!pair.starts_with("password=") && pair != "password") {
      if (!kept.empty()) kept += '&';
      kept += pair;
    }
    start = end + 1;
  }
  return kept;
}

}  // namespace

bool is_server_name(std::string_view name) {
  for (std::string_view scheme : kSchemes) {
    if (name.starts_with(scheme)) return true;
  }
  return false;
}

std::string shown_database_name(std::string_view name) {
  if (!is_server_name(name)) return std::string(name);
  size_t authority = name.find("://") + 3;
  size_t query = name.find('?', authority);
  std::string_view before_query = name.substr(0, query);
  std::string shown(before_query.substr(0, authority));
  std::string_view rest = before_query.substr(authority);
  // The user part ends at the last "@" before the path; a password in it
  // follows the first ":".
  size_t path = rest.find('/');
  size_t at = rest.substr(0, path).rfind('@');
  if (at != std::string_view::npos) {
    std::string_view user = rest.substr(0, at);
    shown += user.substr(0, user.find(':'));
    rest = rest.substr(at);
  }
  shown += rest;
  if (query != std::string_view::npos) {
    std::string kept = without_password_parameter(name.substr(query + 1));
    if (!kept.empty()) shown += "?" + kept;
  }
  return shown;
}

}  // namespace platform
