// The built mailcheck in a real terminal (tmux): its boxes take the full
// screen and wait for a key; its line goes on on the normal screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::run_program;
using test_support::TempDir;

TEST(MailcheckTerminal, AMessageBoxWaitsForAKeyThenTheLineGoesOn) {
  TempDir dir("mailcheck-term");
  // Settings without a key-1 record: the mail system is not set up.
  dir.write("vq-misc.cfg", "miscell_vars(2,78,1,\"5\",\"75\",\"3\")\r\n");
  TmuxSession s({built_program("mailcheck"), dir.path()}, in_directory(dir.path()));
  ASSERT_TRUE(started_showing(s, "Mail System not setup!"));
  EXPECT_TRUE(s.wait_for_text("Press any key")) << s.screen();
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "1");
  // The box stays until a key comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(s.running());
  EXPECT_NE(s.screen().find("Mail System not setup!"), std::string::npos);

  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text(" Checking mail...   No mail!")) << s.screen();
  EXPECT_EQ(s.screen().find("Mail System not setup!"), std::string::npos) << s.screen();
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(s.wait_exit(std::chrono::seconds(6)), 0);
}

TEST(MailcheckTerminal, MailWaitingIsOneLineWithoutABox) {
  TempDir dir("mailcheck-term");
  std::string mailbox = dir / "mail.mbx";
  ASSERT_EQ(run_program("mbxtool", {"create", mailbox}).status, 0);
  ASSERT_EQ(run_program("mbxtool", {"add", mailbox,
                                    "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=BEN"})
                .status,
            0);
  dir.write("vq-misc.cfg", "miscell_vars(1,78,1,\"" + dir.path() + "\",\"BEN\",\"\")\r\n");
  TmuxSession s({built_program("mailcheck"), dir.path()}, in_directory(dir.path()));
  ASSERT_TRUE(
      started_showing(s, " Checking mail...   \u00AB\u00AB\u00AB Mail waiting \u00BB\u00BB\u00BB"));
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(s.wait_exit(std::chrono::seconds(5)), 0);
}

}  // namespace
}  // namespace terminal_test
