/*
 * Appends fixed relative paths to the program's folder to find its data and modules. Both lookups
 * start from program_path() and pass on its empty answer instead of guessing a folder.
 */
#include "platform/files/installed_files.h"

#include "platform/files/file_ops.h"

namespace platform {

std::string installed_data_folder(const std::string& program_dir) {
  return program_dir + TEXTFORMS_DATA_FROM_BIN + "/";
}

std::optional<std::string> installed_data_folder() {
  std::optional<std::string> dir = program_path();
  if (!dir) return std::nullopt;
  return installed_data_folder(*dir);
}

std::optional<std::string> installed_module_folder() {
  std::optional<std::string> dir = program_path();
  if (!dir) return std::nullopt;
  return *dir + TEXTFORMS_MODULES_FROM_BIN + "/";
}

}  // namespace platform
