// The two symbols the module textforms-server.so exports: the server back
// end's entry point and the reading of a server URI, as server_module.cpp
// in the record database calls them.
#include "platform/db/server/server_back_end.h"
#include "platform/db/server/shown_server_name.h"
#include "platform/db/server_module.h"

extern "C" __attribute__((visibility("default"))) platform::BackEnd* textforms_open_server_back_end(
    const std::string& uri, const std::string& shown, const platform::Opening& opening, bool create,
    platform::LockRetry retry) {
  return platform::open_server_back_end(uri, shown, opening, create, retry).release();
}

extern "C" __attribute__((visibility("default"))) void textforms_shown_server_name(
    std::string_view uri, std::string* shown) {
  *shown = platform::shown_server_name(uri);
}

// The types the loader expects.
static_assert(
    std::is_same_v<decltype(&textforms_open_server_back_end), platform::ServerModuleEntry>);
static_assert(
    std::is_same_v<decltype(&textforms_shown_server_name), platform::ServerModuleShownName>);
