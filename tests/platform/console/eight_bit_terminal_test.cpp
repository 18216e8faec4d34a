// The terminal console in a locale of an 8-bit character set (ISO-8859-1,
// made by the test with localedef), on a pseudo-terminal the test reads
// byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console/line_console.h"
#include "platform/console/terminal_console.h"
#include "tests/platform/console/pty_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Makes the locale once for the whole suite, in a temporary directory, and points LOCPATH and
// LC_ALL at it around each test. The variables are set before the test body runs, so they are in
// place when it opens a console.
class EightBitTerminalTest : public PtyFixture {
 protected:
  static void SetUpTestSuite() {
    locales_ = new test_support::TempDir("latin1-locale");
    const std::string command =
        "localedef -i en_US -f ISO-8859-1 " + (*locales_ / "en_US.ISO-8859-1") + " >/dev/null 2>&1";
    // Only the result is kept here; SetUp asserts it, so a missing locale fails each test with a
    // message and its body does not run.
    made_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete locales_;
    locales_ = nullptr;
  }
  void SetUp() override {
    PtyFixture::SetUp();
    ASSERT_TRUE(made_) << "localedef could not make the ISO-8859-1 locale";
    setenv("LOCPATH", locales_->path().c_str(), 1);
    setenv("LC_ALL", "en_US.ISO-8859-1", 1);
  }
  void TearDown() override {
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    PtyFixture::TearDown();
  }

  static test_support::TempDir* locales_;
  static bool made_;
};

test_support::TempDir* EightBitTerminalTest::locales_ = nullptr;
bool EightBitTerminalTest::made_ = false;

TEST_F(EightBitTerminalTest, SendsNoC1ByteDrawsFramesWithTheAlternateSetAndReadsLatin1) {
  ConsoleSettings settings;
  settings.mouse = false;
  std::string error;
  auto console = TerminalConsole::open(terminal_, terminal_, settings, &error);
  ASSERT_NE(console, nullptr) << error;

  Screen screen;
  // All 256 byte values fill rows 0 to 3, 64 to a row: 0x82 (130) lands in row 2, column 2.
  for (int b = 0; b < 256; ++b) screen.at(b / 64, b % 64) = {static_cast<uint8_t>(b), 0x07};
  const std::string frame = "\xDA\xC4\xC4\xBF";  // a single-line top edge
  for (int i = 0; i < 4; ++i) screen.at(10, i) = {static_cast<uint8_t>(frame[i]), 0x07};
  const std::string word =
      "caf\x82 \xAE"
      "ok\xAF";  // é and the guillemets of code page 437
  for (size_t i = 0; i < word.size(); ++i) {
    screen.at(12, static_cast<int>(i)) = {static_cast<uint8_t>(word[i]), 0x1E};
  }
  console->present(screen);
  settle();
  const std::string sent = output();
  // The loop variable must be unsigned: where char is signed, 0x82 would be negative and never
  // fall in the C1 range.
  for (unsigned char c : sent) {
    ASSERT_FALSE(c >= 0x80 && c <= 0x9F) << "C1 control " << int(c) << " sent";
  }
  // tmux-256color: the alternate set is Ctrl+N ... Ctrl+O, corners l and k.
  EXPECT_NE(sent.find("\x0elqqk"), std::string::npos);
  // The cells hold code page 437 and the terminal must get Latin-1: 0x82 becomes 0xE9, 0xAE
  // becomes 0xAB and 0xAF becomes 0xBB.
  EXPECT_NE(sent.find("caf\xE9 \xABok\xBB"), std::string::npos) << "Latin-1 text";
  EXPECT_EQ(sent.find("\xE2\x94"), std::string::npos) << "no UTF-8 box drawing";

  // The literal is split because a hex escape takes every hex digit that follows: "\xABa" would be
  // read as one escape.
  type(
      "\xE9\xAB"
      "a");
  EXPECT_EQ(console->read_byte(), 0x82);
  EXPECT_EQ(console->read_byte(), 0xAE);
  EXPECT_EQ(console->read_byte(), 'a');

  // Marked before final_message, so the check holds whether the text goes out there or in close().
  const size_t before = mark();
  console->final_message(
      "Fehler: \x81"
      "ber \x9B");  // ü and a cent sign
  console->close();
  settle();
  EXPECT_NE(output_since(before).find("Fehler: \xFC"
                                      "ber \xA2"),
            std::string::npos);
}

TEST_F(EightBitTerminalTest, AConsoleProgramsLinesAreInTheLocalesSet) {
  std::string error;
  auto console = LineConsole::open(terminal_, terminal_, ConsoleSettings{}, &error);
  ASSERT_NE(console, nullptr) << error;
  console->write_line_output(
      " Caf\x82: \xAE"
      "ok\xAF \xC9\xCD\n");  // and a frame's corner
  settle();
  const std::string sent = output();
  EXPECT_NE(sent.find(" Caf\xE9: \xABok\xBB +-"), std::string::npos) << sent;
  for (unsigned char c : sent) ASSERT_FALSE(c >= 0x80 && c <= 0x9F) << int(c);
  type("\xE9");
  EXPECT_EQ(console->read_byte(), 0x82);
  console->close();
}

}  // namespace
}  // namespace platform
