/*
 * Runs a line-mode console on a pseudo-terminal and judges it by the bytes the far end receives
 * and by the terminal modes it leaves behind. Two tests drive it through Platform, as a program
 * would, and one reads a key from the console directly. Output arrives through another thread, so
 * a test waits or settles before it looks at the text.
 */
#include "platform/console/line_console.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/platform/console/pty_fixture.h"

namespace platform {
namespace {

class LineConsoleTest : public PtyFixture {
 protected:
  // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that returns
  // void.
  std::unique_ptr<LineConsole> open() {
    std::string error;
    auto console = LineConsole::open(terminal_, terminal_, ConsoleSettings{}, &error);
    EXPECT_NE(console, nullptr) << error;
    return console;
  }
};

TEST_F(LineConsoleTest, LinesGoToTheNormalScreenAndAWindowTakesTheFullScreen) {
  auto console = open();
  Platform p(*console);
  p.write_text("\n\n Checking mail...");
  settle();
  // Nothing cleared, no screen switch; the terminal turns line feeds into CR LF.
  EXPECT_EQ(output(), "\r\n\r\n Checking mail...");

  p.open_window({.number = 67,
                 .screen_attr = 0x20,
                 .frame_attr = 4,
                 .row = 6,
                 .col = 30,
                 .height = 5,
                 .width = 32});
  p.write_window_text("\n Mailbox empty!");
  // Taken ahead of the flush, so the switch to the full screen falls after the mark however soon
  // its bytes arrive.
  size_t before = mark();
  p.flush();  // as when the program waits for a key
  EXPECT_TRUE(wait_for_output(before, "\x1b[?1049h"));
  EXPECT_TRUE(wait_for_output(before, "Mailbox empty!"));
  EXPECT_TRUE(wait_for_output(before, "\x1b[?2004h"));  // pasted text comes marked
  // Only the x lies outside the paste marks; a console that let the y through would return that
  // first.
  type("\x1b[200~y\x1b[201~x");
  EXPECT_EQ(p.read_char(), 'x');  // the paste is no key

  p.remove_window();
  before = mark();
  p.write_text("   No mail!\n");
  settle();
  std::string tail = output_since(before);
  size_t leave = tail.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  // A missing sequence gives npos, the largest size_t, so this fails for that as well as for the
  // wrong order.
  EXPECT_LT(tail.find("\x1b[?2004l"), leave);
  // 13 is three spaces, the eight characters of "No mail!" and CR LF. Nothing may follow the line.
  EXPECT_EQ(tail.substr(tail.size() - 13), "   No mail!\r\n");
  EXPECT_LT(leave, tail.size() - 13);
}

TEST_F(LineConsoleTest, AKeyIsReadAloneAndUnechoedWhileNoWindowIsOpen) {
  struct termios shell;
  ASSERT_EQ(tcgetattr(terminal_, &shell), 0);
  ASSERT_TRUE(shell.c_lflag & ICANON);
  auto console = open();
  // read_byte blocks until a key comes, so it runs on a second thread while this one watches the
  // modes and types.
  std::future<uint8_t> key = std::async(std::launch::async, [&] { return console->read_byte(); });
  // Type only once the console waits with echo off, as a person would.
  struct termios waiting;
  for (int i = 0; i < 2000; ++i) {
    tcgetattr(terminal_, &waiting);
    if (!(waiting.c_lflag & ECHO)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(waiting.c_lflag & ECHO, 0u) << "the console never turned echo off";
  EXPECT_EQ(waiting.c_lflag & ICANON, 0u);
  type("\xc3\xa9");  // no line end: a line-mode read would never see it
  // The two UTF-8 bytes of an e acute come back as one byte, 0x82 in code page 437. get() also
  // waits for the read to end, so the modes fetched next are those it left.
  EXPECT_EQ(key.get(), 0x82);
  struct termios after;
  tcgetattr(terminal_, &after);
  EXPECT_EQ(after.c_lflag, shell.c_lflag);  // the user's modes between reads
  settle();
  EXPECT_EQ(output().find("\xc3\xa9"), std::string::npos) << "the key was echoed";
}

TEST_F(LineConsoleTest, FinalMessageAfterAWindowComesOnTheNormalScreen) {
  auto console = open();
  Platform p(*console);
  p.open_window({.number = 5,
                 .screen_attr = 15,
                 .frame_attr = 4,
                 .row = 8,
                 .col = 10,
                 .height = 10,
                 .width = 60});
  p.flush();
  size_t before = mark();
  // The window is still open when the message is given, so leaving the full screen falls to the
  // console itself.
  console->final_message("\nProgram terminated with fail");
  console->close();
  settle();
  std::string tail = output_since(before);
  size_t leave = tail.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(tail.find("\r\nProgram terminated with fail\r\n"), leave);
}

}  // namespace
}  // namespace platform
