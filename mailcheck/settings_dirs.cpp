/*
 * Builds the list of settings folders with the user's before the site's; the overload without
 * arguments only supplies the environment's values.
 */
#include "mailcheck/settings_dirs.h"

#include <cstdlib>

#include "platform/files/name_charset.h"

namespace mailcheck {

namespace {

void add_dir(std::string& dirs, std::string_view base, std::string_view below) {
  // Leaving before the separator is written keeps a skipped base from adding an empty entry.
  if (base.empty() || base.front() != '/') return;
  if (!dirs.empty()) dirs += ';';
  dirs += platform::name_from_disk(std::string(base));
  // Bases "/etc" and "/etc/" thus both give "/etc/textforms/".
  if (dirs.back() != '/') dirs += '/';
  dirs += below;
}

}  // namespace

std::string settings_dirs(const char* xdg_config_home, const char* home,
                          std::string_view sysconfdir) {
  std::string dirs;
  if (xdg_config_home && xdg_config_home[0] == '/') {
    add_dir(dirs, xdg_config_home, "textforms/");
  } else if (home) {
    add_dir(dirs, home, ".config/textforms/");
  }
  add_dir(dirs, sysconfdir, "textforms/");
  return dirs;
}

std::string settings_dirs() {
  return settings_dirs(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), TEXTFORMS_SYSCONFDIR);
}

}  // namespace mailcheck
