/*
 * Tells server mailboxes from database files by a case-sensitive scheme prefix. Only server names
 * go to the server module, so showing a file name never loads it.
 */
#include "platform/db/server_name.h"

#include "platform/db/server_module.h"

namespace platform {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

}  // namespace

bool is_server_name(std::string_view name) {
  for (std::string_view scheme : kSchemes) {
    if (name.starts_with(scheme)) return true;
  }
  return false;
}

std::string shown_database_name(std::string_view name) {
  if (!is_server_name(name)) return std::string(name);
  return shown_server_module_name(name);
}

}  // namespace platform
