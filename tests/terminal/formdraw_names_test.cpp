// File names in a real terminal on a UTF-8 system (tmux): a name with a
// letter beyond ASCII typed at Save, found again in the chooser, loaded and
// saved once more, is one file with that name on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::TempDir;

TEST(FormdrawNamesTerminalTest, AUtf8NameSavedFoundLoadedAndSavedAgainIsOneFile) {
  TempDir dir("formdraw-names");
  TmuxOptions options = in_directory(dir.path());
  options.environment.push_back("LC_ALL=C.UTF-8");
  TmuxSession s({built_program("formdraw")}, options);
  ASSERT_TRUE(started_showing(s, "Screen definition"));

  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text("straße");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): straße")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"dd.dat", "straße.SCR"}));

  // Load: an empty answer browses; the name is listed as it is spelt.
  s.send_text("L");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text(" straße.SCR")) << s.screen();
  s.send_text("s");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();

  // Save offers the loaded file as it is spelt; accepted, it is that file.
  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): " + dir.path().substr(0, 22))) << s.screen();
  s.send_keys({"End"});
  ASSERT_TRUE(s.wait_for_text("straße.SCR")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("File name")) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();

  EXPECT_EQ(dir.names(), (std::vector<std::string>{"dd.dat", "straße.SCR", "straße.bak"}));
  EXPECT_NE(dir.read("dd.dat").find("filename(\"" + dir.path() +
                                    "/stra\xE1"
                                    "e.SCR\")"),
            std::string::npos);
}

}  // namespace
}  // namespace terminal_test
