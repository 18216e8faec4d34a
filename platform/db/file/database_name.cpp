/*
 * Resolves only the folder part of a path and puts the last component back as it was spelled, so a
 * file that does not exist yet still gets its full name.
 */
#include "platform/db/file/database_name.h"

#include <limits.h>
#include <stdlib.h>

#include <string_view>

namespace platform {

std::string database_file_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(name_start);
  if (name.empty() || name == "." || name == "..") return path;
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : path.substr(0, slash);
  char real[PATH_MAX];
  if (realpath(folder.c_str(), real) == nullptr) return path;
  std::string out(real);
  // The root folder resolves to "/" itself; "/a.db" must not become "//a.db".
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

}  // namespace platform
