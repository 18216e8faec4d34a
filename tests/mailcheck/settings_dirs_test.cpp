// The user's and the site's settings folders as the environment gives them.
#include "mailcheck/settings_dirs.h"

#include <gtest/gtest.h>

namespace mailcheck {
namespace {

TEST(SettingsDirsTest, FromTheEnvironment) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* sysconfdir;
    const char* dirs;
  } cases[] = {
      {"/x/cfg", "/home/ann", "/etc", "/x/cfg/textforms/;/etc/textforms/"},
      {"/x/cfg/", "/home/ann", "/usr/local/etc", "/x/cfg/textforms/;/usr/local/etc/textforms/"},
      // Unset, empty or relative: the default under HOME.
      {nullptr, "/home/ann", "/etc", "/home/ann/.config/textforms/;/etc/textforms/"},
      {"", "/home/ann", "/etc", "/home/ann/.config/textforms/;/etc/textforms/"},
      {"cfg", "/home/ann", "/etc", "/home/ann/.config/textforms/;/etc/textforms/"},
      {nullptr, "/", "/etc", "/.config/textforms/;/etc/textforms/"},
      // No usable home: the site's folder alone.
      {nullptr, nullptr, "/etc", "/etc/textforms/"},
      {nullptr, "", "/etc", "/etc/textforms/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs);
    EXPECT_EQ(settings_dirs(c.xdg_config_home, c.home, c.sysconfdir), c.dirs);
  }
}

}  // namespace
}  // namespace mailcheck
