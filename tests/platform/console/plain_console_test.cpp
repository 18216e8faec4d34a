/*
 * Checks how text is converted for plain output, then runs program steps on a console that writes
 * to a pipe, with no terminal to draw windows on. The console gets the write end and output()
 * reads the other end in the same thread, so a test acts first and then compares what has
 * gathered.
 */
#include "platform/console/plain_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console/line_writer.h"
#include "platform/platform.h"

namespace platform {
namespace {

TEST(LineWriter, LineFeedsTabsAndGlyphs) {
  struct Case {
    bool crlf;
    // A std::string, so that a case can hold a NUL byte: the last one gives its length, 6, because
    // a plain literal would end at the NUL.
    std::string text;
    std::string expected;
  } cases[] = {
      {true, "a\nb", "a\r\nb"},
      {false, "a\nb", "a\nb"},
      {false, "ab\tc\t", "ab      c       "},
      {false, "x\ry", "x\ry"},
      {false, "\xAE\xAF\xC9", "\u00AB\u00BB\u2554"},
      // Control codes and the escape byte show as glyphs, never as controls.
      {false, std::string("\x1b[2J\x07\x00", 6), "\u2190[2J\u2022 "},
  };
  for (const Case& c : cases) {
    // A new writer for each case starts at column 0. Tabs fill to the next multiple of 8: "ab"
    // gets six spaces, then "c" gets seven.
    LineWriter w(c.crlf);
    EXPECT_EQ(w.convert(c.text), c.expected) << c.text;
  }
}

// Runs a console program's steps on a plain console writing into a pipe.
struct PlainConsoleFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(pipe(fds), 0);
    // The write end stays open during a test, so a blocking read of the empty pipe would never
    // return; this way it fails and ends the loop in output().
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(fds[0]);
    close(fds[1]);
  }
  // Takes the text out of the pipe, so a second call returns only what was written since.
  std::string output() {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    return text;
  }
  int fds[2];
};

TEST_F(PlainConsoleFixture, WindowTextsGoOnLinesOfTheirOwnAndKeyWaitsReturnAtOnce) {
  PlainConsole console(fds[1]);
  Platform p(console);
  p.write_text("\n\n Checking mail...");
  p.open_window(
      {.number = 66, .screen_attr = 0x70, .row = 11, .col = 30, .height = 1, .width = 32});
  p.write_text("   Press any key   ");
  p.open_window({.number = 67,
                 .screen_attr = 0x20,
                 .frame_attr = 4,
                 .row = 6,
                 .col = 30,
                 .height = 5,
                 .width = 32});
  // The literal is split because the e of "empty" is a hex digit and would be taken into the \xAE
  // escape.
  p.write_window_text(
      "\n Mailbox \xAE"
      "empty\xAF!");
  EXPECT_EQ(p.read_char(), 13);
  p.remove_window();
  p.remove_window();
  p.write_text("   No mail!");
  p.new_line();
  console.final_message("\nProgram terminated with fail");
  // A blank line comes from a text's own leading line feed; the console adds just the break that
  // ends an unfinished line.
  EXPECT_EQ(output(),
            "\n\n Checking mail...\n"
            "   Press any key   \n"
            "\n Mailbox \u00AB"
            "empty\u00BB!\n"
            "   No mail!\n"
            "\nProgram terminated with fail\n");
}

TEST_F(PlainConsoleFixture, ToneAndMouseDoNotWriteOrWait) {
  PlainConsole console(fds[1]);
  Platform p(console);
  p.sound(1, 1000);
  Registers r;
  r.ax = 0;
  // Interrupt 0x33 with AX 0 is the mouse reset call; 0 in return means no mouse driver.
  p.call_interrupt(0x33, &r);
  EXPECT_EQ(r.ax, 0);
  EXPECT_FALSE(p.key_waiting());
  EXPECT_EQ(output(), "");
}

}  // namespace
}  // namespace platform
