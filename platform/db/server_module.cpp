#include "platform/db/server_module.h"

#include <dlfcn.h>

#include <optional>

#include "platform/base/error.h"
#include "platform/files/installed_files.h"
#include "platform/files/name_charset.h"

namespace platform {

namespace {

constexpr const char kModuleFile[] = "textforms-server.so";

struct Module {
  ServerModuleEntry open = nullptr;
  ServerModuleShownName shown = nullptr;
};

// The module's functions, loaded once; nothing when it or libpq is missing
// (a later call tries again, so a package installed meanwhile is found).
const Module* load_module() {
  static Module module;
  if (module.open != nullptr) return &module;
  std::optional<std::string> folder = installed_module_folder();
  if (!folder) return nullptr;
  // Lazy binding: resolving every symbol of libpq and of the TLS and
  // Kerberos libraries under it at once cost a mail check more CPU than all
  // its own work; the package's dependency on libpq keeps the symbols there.
  void* handle = ::dlopen(name_to_disk(*folder + kModuleFile).c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  Module found{reinterpret_cast<ServerModuleEntry>(::dlsym(handle, kServerModuleEntry)),
               reinterpret_cast<ServerModuleShownName>(::dlsym(handle, kServerModuleShownName))};
  if (found.open == nullptr || found.shown == nullptr) return nullptr;
  module = found;
  return &module;
}

}  // namespace

std::unique_ptr<BackEnd> open_server_module(const std::string& uri, const std::string& shown,
                                            const Opening& opening, bool create, LockRetry retry) {
  const Module* module = load_module();
  if (module == nullptr) throw platform_error(kDbServerModuleMissing);
  return std::unique_ptr<BackEnd>(module->open(uri, shown, opening, create, retry));
}

std::string shown_server_module_name(std::string_view uri) {
  const Module* module = load_module();
  if (module == nullptr) return std::string(uri.substr(0, uri.find("://") + 3));
  std::string shown;
  module->shown(uri, &shown);
  return shown;
}

}  // namespace platform
