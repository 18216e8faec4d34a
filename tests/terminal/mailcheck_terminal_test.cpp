// The built mailcheck in a real terminal (tmux): its boxes take the full
// screen and wait for a key; its line goes on on the normal screen.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

std::string mailcheck_path() {
  const char* bin = getenv("TEST_BIN_DIR");
  return std::string(bin != nullptr ? bin : ".") + "/mailcheck";
}

class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/mailcheck-term-XXXXXX";
    path_ = mkdtemp(name) != nullptr ? name : "";
  }
  ~ScratchDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(MailcheckTerminal, AMessageBoxWaitsForAKeyThenTheLineGoesOn) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  // Settings without a key-1 record: the mail system is not set up.
  std::ofstream(dir.path() + "/vq-misc.cfg") << "miscell_vars(2,78,1,\"5\",\"75\",\"3\")\r\n";
  TmuxOptions options;
  options.directory = dir.path();
  TmuxSession s({mailcheck_path(), dir.path()}, options);
  ASSERT_TRUE(s.ok()) << s.error();

  ASSERT_TRUE(s.wait_for_text("Mail System not setup!")) << s.screen();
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
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const char* bin = getenv("TEST_BIN_DIR");
  std::string mbxtool = std::string(bin != nullptr ? bin : ".") + "/mbxtool";
  std::string mailbox = dir.path() + "/mail.mbx";
  ASSERT_EQ(system((mbxtool + " create " + mailbox).c_str()), 0);
  ASSERT_EQ(system((mbxtool + " add " + mailbox +
                    " 'mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")' 'To ID=BEN'")
                       .c_str()),
            0);
  std::ofstream(dir.path() + "/vq-misc.cfg")
      << "miscell_vars(1,78,1,\"" << dir.path() << "\",\"BEN\",\"\")\r\n";
  TmuxOptions options;
  options.directory = dir.path();
  TmuxSession s({mailcheck_path(), dir.path()}, options);
  ASSERT_TRUE(s.ok()) << s.error();

  ASSERT_TRUE(
      s.wait_for_text(" Checking mail...   \u00AB\u00AB\u00AB Mail waiting \u00BB\u00BB\u00BB"))
      << s.screen();
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(s.wait_exit(std::chrono::seconds(5)), 0);
}

}  // namespace
}  // namespace terminal_test
