// The programs as installed: into a scratch root with `cmake --install`
// (what `make install DESTDIR=... PREFIX=/usr` runs), or, when
// TEXTFORMS_DEB names a package, unpacked from it with `dpkg -x`. From
// there every program answers --version, formdraw and boxclear find their
// help texts, and every manual page renders without a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace {

using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;

// Each name is both the file in usr/bin and the first word of that program's --version line.
const char* const kPrograms[] = {"formdraw", "mailcheck", "boxclear",
                                 "scrtool",  "mbxtool",   "keyshow"};

// Installs once for all the tests here, which share the tree under root_. Tests that need a
// working folder make their own TempDir, so they do not depend on each other's order.
class InstalledTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir("installed");
    ProgramResult r;
    if (const char* deb = std::getenv("TEXTFORMS_DEB")) {
      // -x only unpacks the files; the package is not registered with the system and its scripts
      // do not run.
      r = run_program("/usr/bin/dpkg", {"-x", deb, root_->path()});
    } else {
      // env sets DESTDIR for this one command and leaves the test's own environment alone. CMake
      // puts it in front of the prefix, so files land in root_/usr, just as with the unpacked
      // package.
      r = run_program("/usr/bin/env", {"DESTDIR=" + root_->path(), CMAKE_COMMAND, "--install",
                                       BUILD_DIR, "--prefix", "/usr"});
    }
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  static void TearDownTestSuite() {
    // Deleting the TempDir removes the installed tree; held by pointer, it lasts exactly as long
    // as the suite.
    delete root_;
    root_ = nullptr;
  }

  static std::string usr(const std::string& path) { return root_->path() + "/usr/" + path; }
  // The path is absolute, so run_program takes it as it stands instead of looking among the built
  // programs.
  static std::string program(const std::string& name) { return usr("bin/" + name); }

  static TempDir* root_;
};

TempDir* InstalledTest::root_ = nullptr;

TEST_F(InstalledTest, EveryProgramAnswersItsVersion) {
  for (const std::string name : kPrograms) {
    ProgramResult r = run_program(program(name), {"--version"});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, name + " (textforms) " + TEXTFORMS_VERSION + "\n");
  }
}

TEST_F(InstalledTest, EveryManualPageRendersWithoutWarnings) {
  // Kept in sorted order, because the pages found are sorted before the comparison. A page added
  // to or dropped from the installation must be changed here too.
  const std::vector<std::string> expected = {
      "man1/boxclear.1", "man1/formdraw.1", "man1/keyshow.1",        "man1/mailcheck.1",
      "man1/mbxtool.1",  "man1/scrtool.1",  "man5/formdraw-layout.5"};
  std::vector<std::string> pages;
  for (const char* section : {"man1", "man5"}) {
    std::filesystem::path dir = usr("share/man/") + section;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      pages.push_back(std::string(section) + "/" + entry.path().filename().string());
    }
  }
  std::sort(pages.begin(), pages.end());
  // names loses the .gz endings for the comparison, while pages keeps the real file names that man
  // has to open below.
  std::vector<std::string> names = pages;
  for (std::string& name : names) {
    if (name.ends_with(".gz")) name.resize(name.size() - 3);  // as packaged
  }
  EXPECT_EQ(names, expected);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    // The fixed locale and width keep the result independent of the user's settings. -l takes the
    // path as a file, so a page of the same name elsewhere on the system is not used.
    ProgramResult r =
        run_program("/usr/bin/env", {"LC_ALL=C.UTF-8", "MANWIDTH=80", "MAN_KEEP_STDERR=1", "man",
                                     "--warnings", "-l", usr("share/man/" + page)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"}) {
      // The line feeds on both sides require the heading to stand alone at the left margin; the
      // word inside a sentence does not count.
      EXPECT_THAT(r.out, HasSubstr("\n" + std::string(section) + "\n"));
    }
  }
}

TEST_F(InstalledTest, BoxclearFindsItsInstalledHelp) {
  TempDir dir;
  ASSERT_EQ(run_program(program("mbxtool"), {"create", dir / "mail.mbx"}).status, 0);
  // Marked first, so that the false update_mark at the end shows that boxclear did its work.
  ASSERT_EQ(run_program(program("mbxtool"), {"mark", dir / "mail.mbx"}).status, 0);
  // The working folder holds only mail.mbx, so the help text cannot come from a file there.
  ProgramResult r = run_program(program("boxclear"), {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("MailBox Reset."));
  EXPECT_THAT(r.out, HasSubstr("BOXCLEAR - resets a mailbox after an interrupted change"));
  EXPECT_THAT(run_program(program("mbxtool"), {"info", dir / "mail.mbx", "--json"}).out,
              HasSubstr("\"update_mark\": false"));
}

TEST_F(InstalledTest, FormdrawF1ShowsTheInstalledHelpInAFolderWithoutOne) {
  TempDir dir("installed-formdraw");
  terminal_test::TmuxSession s({program("formdraw")}, terminal_test::in_directory(dir.path()));
  ASSERT_TRUE(terminal_test::started_showing(s, "Screen definition"));
  s.send_text("D");
  // Waiting for the new screen before F1 keeps the key from reaching the program too early.
  ASSERT_TRUE(s.wait_for_text("F1:Hlp")) << s.screen();
  s.send_keys({"F1"});
  EXPECT_TRUE(s.wait_for_text("FORMDRAW  -  HELP")) << s.screen();
  EXPECT_EQ(s.screen().find("Help file missing!"), std::string::npos) << s.screen();
  // Showing the help must leave no file behind in the user's folder.
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
