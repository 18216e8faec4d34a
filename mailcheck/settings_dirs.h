#ifndef MAILCHECK_SETTINGS_DIRS_H_
#define MAILCHECK_SETTINGS_DIRS_H_

#include <string>
#include <string_view>

namespace mailcheck {

// Where a Linux system keeps settings, sought after the command line's
// folder and the program's own: the user's $XDG_CONFIG_HOME/textforms/
// (~/.config/textforms/ when it is unset, empty or not absolute), then the
// site's SYSCONFDIR/textforms/. ";"-separated, code-page-437 text; empty
// parts are left out. `xdg_config_home` and `home` are the variables'
// values (nullptr: unset).
std::string settings_dirs(const char* xdg_config_home, const char* home,
                          std::string_view sysconfdir);

// The same for this process's environment and the compiled-in sysconfdir.
std::string settings_dirs();

}  // namespace mailcheck

#endif  // MAILCHECK_SETTINGS_DIRS_H_
