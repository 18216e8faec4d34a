#ifndef TESTS_PROGRAMS_INSTALLED_ROOT_H_
#define TESTS_PROGRAMS_INSTALLED_ROOT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace installed {

// The programs as installed: into a scratch root with `cmake --install`
// (what `make install DESTDIR=... PREFIX=/usr` runs), or, when TEXTFORMS_DEB
// names a package, unpacked from it with `dpkg -x`. The package names the
// mail check lan-mailcheck (Debian's own mailcheck package holds that name);
// `make install` keeps mailcheck.
inline bool from_package() { return std::getenv("TEXTFORMS_DEB") != nullptr; }
inline std::string mailcheck_name() { return from_package() ? "lan-mailcheck" : "mailcheck"; }

class InstalledTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<test_support::TempDir>("installed");
    test_support::ProgramResult r;
    if (const char* deb = std::getenv("TEXTFORMS_DEB")) {
      r = test_support::run_program("/usr/bin/dpkg", {"-x", deb, root_->path()});
    } else {
      r = test_support::run_program("/usr/bin/env", {"DESTDIR=" + root_->path(), CMAKE_COMMAND,
                                                     "--install", BUILD_DIR, "--prefix", "/usr"});
    }
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  static void TearDownTestSuite() { root_.reset(); }

  static std::string usr(const std::string& path) { return root_->path() + "/usr/" + path; }
  static std::string program(const std::string& name) { return usr("bin/" + name); }

  static inline std::unique_ptr<test_support::TempDir> root_;
};

}  // namespace installed

#endif  // TESTS_PROGRAMS_INSTALLED_ROOT_H_
