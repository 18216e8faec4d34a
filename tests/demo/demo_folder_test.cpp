// The demo folder's mailbox and settings as `make demo` makes them: the
// settings name the folder they are in, also after the folder moved, and
// mailcheck finds the demo mail there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::built_program;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;

// Runs the demo's mailbox script for `folder`, as the demo target does.
void make_demo_mailbox(const std::string& folder) {
  std::filesystem::create_directories(folder);
  ProgramResult r = run_program(CMAKE_COMMAND, {"-DMBXTOOL=" + built_program("mbxtool"),
                                                "-DTARGET=" + folder, "-P", DEMO_MAILBOX_SCRIPT});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

std::string settings_for(const std::string& folder, const std::string& user) {
  return "miscell_vars(1,78,1,\"" + folder + "\",\"" + user +
         "\",\"\")\r\nmiscell_vars(2,78,1,\"5\",\"75\",\"3\")\r\n";
}

TEST(DemoFolderTest, SettingsFollowTheFolderAndTheMailboxIsKept) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(make_demo_mailbox(dir / "demo"));
  EXPECT_EQ(dir.read("demo/vq-misc.cfg"), settings_for(dir / "demo", "DEMO"));
  const std::string mailbox = dir.read("demo/mail.mbx");

  // Moved: the settings are written for the new place, the mailbox kept.
  std::filesystem::rename(dir / "demo", dir / "moved");
  ASSERT_NO_FATAL_FAILURE(make_demo_mailbox(dir / "moved"));
  EXPECT_EQ(dir.read("moved/vq-misc.cfg"), settings_for(dir / "moved", "DEMO"));
  EXPECT_EQ(dir.read("moved/mail.mbx"), mailbox);
  ProgramResult check = run_program("mailcheck", {dir / "moved"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_THAT(check.out, HasSubstr("Mail waiting"));

  // Settings that name this folder stay as the user left them.
  dir.write("moved/vq-misc.cfg", settings_for(dir / "moved", "ANNA"));
  ASSERT_NO_FATAL_FAILURE(make_demo_mailbox(dir / "moved"));
  EXPECT_EQ(dir.read("moved/vq-misc.cfg"), settings_for(dir / "moved", "ANNA"));
}

}  // namespace
