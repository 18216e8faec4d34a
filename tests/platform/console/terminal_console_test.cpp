#include "platform/console/terminal_console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "tests/platform/console/pty_fixture.h"

namespace platform {
namespace {

class TerminalConsoleTest : public PtyFixture {
 protected:
  std::unique_ptr<TerminalConsole> open(bool mouse = true) {
    ConsoleSettings settings;
    settings.mouse = mouse;
    std::string error;
    auto console = TerminalConsole::open(terminal_, terminal_, settings, &error);
    EXPECT_NE(console, nullptr) << error;
    return console;
  }

  std::vector<int> read_bytes(Console& c, int n) {
    std::vector<int> bytes;
    for (int i = 0; i < n; ++i) bytes.push_back(c.read_byte());
    return bytes;
  }
};

TEST_F(TerminalConsoleTest, KeysArriveAsPcBytes) {
  auto console = open();
  type("\x1b[A\xc3\xa4\x1b[21;2~\r");
  EXPECT_EQ(read_bytes(*console, 6), (std::vector<int>{0, 72, 0x84, 0, 93, 13}));
  EXPECT_FALSE(console->byte_waiting());
  type("\x1b");  // Esc alone: given once the escape delay has passed
  EXPECT_EQ(console->read_byte(), 27);
}

// The Backspace key by the tty's erase character, on the terminal types of
// each family (an unknown one runs on vt100's entry, whose kbs is ^H); with
// the erase character disabled, the entry's kbs decides.
TEST_F(TerminalConsoleTest, BackspaceIsWhatTheTtyErasesWith) {
  struct {
    const char* term;
    uint8_t erase;
    std::vector<int> bytes;  // for DEL, then ^H
  } cases[] = {
      {"xterm-256color", 0x7f, {8, 127}}, {"no-such-terminal", 0x7f, {8, 127}},
      {"linux", 0x7f, {8, 127}},          {"putty", 0x08, {127, 8}},
      {"no-such-terminal", 0, {127, 8}},  {"xterm-256color", 0, {8, 127}},
  };
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    struct termios modes;
    ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
    modes.c_cc[VERASE] = c.erase;
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
    auto console = open();
    type("\x7f\x08");
    EXPECT_EQ(read_bytes(*console, 2), c.bytes) << c.term << ", erase " << int{c.erase};
    console->close();
  }
}

TEST_F(TerminalConsoleTest, PastedTextIsMarkedAndBracketedPasteEndsWithTheScreen) {
  size_t start = mark();
  auto console = open();
  EXPECT_TRUE(wait_for_output(start, "\x1b[?2004h"));
  type("\x1b[200~two\r\nlines\x1b[201~x");
  EXPECT_EQ(read_bytes(*console, 3), (std::vector<int>{0, 184, 'x'}));
  EXPECT_EQ(console->take_paste(), "two\nlines");
  size_t before = mark();
  console->close();
  EXPECT_TRUE(wait_for_output(before, "\x1b[?2004l"));
}

TEST_F(TerminalConsoleTest, PresentSendsOnlyWhatChanged) {
  auto console = open();
  Screen screen;
  for (int c = 0; c < kScreenCols; ++c) screen.at(3, c) = {'x', 0x17};
  console->present(screen);
  settle();
  size_t first = output().size();
  EXPECT_GT(first, 80u);

  size_t before = mark();
  screen.at(10, 40) = {0xC9, 0x4E};  // one cell: a box corner in yellow on red
  console->present(screen);
  settle();
  std::string change = output_since(before);
  EXPECT_NE(change.find("\u2554"), std::string::npos);
  EXPECT_LT(change.size(), 40u) << change;

  before = mark();
  console->present(screen);
  settle();
  EXPECT_EQ(output_since(before), "");
}

TEST_F(TerminalConsoleTest, NoCellByteReachesTheTerminalAsAControlCharacter) {
  auto console = open(false);
  console->present(Screen{});  // the terminal's own set-up goes out first
  settle();
  size_t before = mark();
  Screen screen;
  for (int b = 0; b < 256; ++b) screen.at(b / 64, b % 64) = {static_cast<uint8_t>(b), 0x07};
  console->present(screen);
  settle();
  std::string sent = output_since(before);
  for (int b = 1; b < 256; ++b) {
    std::string glyph;
    append_utf8(cp437_glyph(static_cast<uint8_t>(b)), &glyph);
    EXPECT_NE(sent.find(glyph), std::string::npos) << "no glyph for byte " << b;
  }
  // Besides the glyphs only ncurses' own controls go out: Esc sequences,
  // cursor motion and the character-set shifts of the terminal's sgr0.
  for (unsigned char c : sent) {
    bool allowed = c >= 0x20 || c == 0x1b || c == '\r' || c == '\n' || c == '\b' || c == '\t' ||
                   c == 0x0e || c == 0x0f;
    ASSERT_TRUE(allowed && c != 0x7f) << "control byte " << int(c) << " sent";
  }
}

// The VT100's entry asks for padding ("$<50>" after clearing) but also has
// XON/XOFF flow control, so none is sent, as text or as pad bytes.
TEST_F(TerminalConsoleTest, Vt100PaddingIsDroppedNotSent) {
  setenv("TERM", "vt100", 1);
  auto console = open(false);
  Screen screen;
  screen.at(2, 2) = {'x', 0x70};
  console->present(screen);
  settle();
  const std::string sent = output();
  EXPECT_NE(sent.find("\x1b[H\x1b[J"), std::string::npos) << "the screen is cleared";
  EXPECT_EQ(sent.find("$<"), std::string::npos);
  EXPECT_EQ(sent.find('\0'), std::string::npos);
}

TEST_F(TerminalConsoleTest, MouseReportsFeedTheDriver) {
  auto console = open();
  EXPECT_TRUE(wait_for_output(0, "\x1b[?1003h\x1b[?1006h"));
  EXPECT_TRUE(console->mouse_reset());
  // Polled as read_key polls: a look at the keyboard, then the mouse.
  auto poll_until = [&](int buttons) {
    MouseState state{-1, 0, 0};
    for (int i = 0; i < 200 && state.buttons != buttons; ++i) {
      if (!console->byte_waiting()) state = console->mouse_read();
    }
    return state;
  };
  type("\x1b[<0;41;13M");
  MouseState pressed = poll_until(1);
  EXPECT_EQ(pressed.buttons, 1);
  type("\x1b[<0;48;13m");  // released seven columns to the right
  MouseState released = poll_until(0);
  EXPECT_EQ(released, (MouseState{0, pressed.x + 56, pressed.y}));
  type("a");
  EXPECT_EQ(console->read_byte(), 'a');
}

TEST_F(TerminalConsoleTest, APointerRestingOnTheTopRowRepeatsWithoutInput) {
  auto console = open();
  ASSERT_TRUE(console->mouse_reset());
  type("\x1b[<35;41;13M\x1b[<35;41;1M");  // into the middle, then up to the top row
  MouseState state;
  for (int i = 0; i < 50 && state.y != 0; ++i) {
    if (!console->byte_waiting()) state = console->mouse_read();
  }
  ASSERT_EQ(state.y, 0);
  console->mouse_move(320, 90);  // as read_key's rule for the top edge does
  // The polls that follow find no input; the pointer is still held there.
  for (int i = 0; i < 5; ++i) {
    if (!console->byte_waiting()) state = console->mouse_read();
    if (state.y == 0) break;
  }
  EXPECT_EQ(state, (MouseState{0, 320, 0}));
}

TEST_F(TerminalConsoleTest, WithTheMouseOffNothingIsAskedOfTheTerminal) {
  auto console = open(false);
  EXPECT_FALSE(console->mouse_reset());
  console->present(Screen{});
  settle();
  EXPECT_EQ(output().find("\x1b[?1003h"), std::string::npos);
}

TEST_F(TerminalConsoleTest, CloseGivesTheTerminalBackThenShowsTheFinalMessage) {
  struct termios shell;
  ASSERT_EQ(tcgetattr(terminal_, &shell), 0);
  auto console = open();
  console->present(Screen{});
  struct termios in_use;
  tcgetattr(terminal_, &in_use);
  EXPECT_EQ(in_use.c_lflag & (ICANON | ECHO), 0u);
  console->final_message("\nProgram stopped by error 1203");
  size_t before = mark();
  console->close();
  EXPECT_TRUE(wait_for_output(before, "Program stopped by error 1203"));
  std::string tail = output_since(before);
  size_t leave = tail.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos) << "alternate screen left";
  EXPECT_LT(leave, tail.find("Program stopped"));
  EXPECT_NE(tail.find("\x1b[?1003l"), std::string::npos) << "mouse reporting ended";
  struct termios after;
  tcgetattr(terminal_, &after);
  EXPECT_EQ(after.c_lflag, shell.c_lflag);
  EXPECT_EQ(after.c_iflag, shell.c_iflag);
}

TEST_F(TerminalConsoleTest, AClosedTerminalEndsTheProgramInsteadOfSpinning) {
  stop_reader();  // the child must be forked from a process of one thread
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(far_);  // only the test holds the terminal's side
    ConsoleSettings settings;
    std::string error;
    auto console = TerminalConsole::open(terminal_, terminal_, settings, &error);
    if (console == nullptr) _exit(3);
    console->read_byte();
    _exit(4);  // not reached: reading from a terminal that is gone hangs up
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  close(terminal_);
  terminal_ = -1;
  hang_up();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

}  // namespace
}  // namespace platform
