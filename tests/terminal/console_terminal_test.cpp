// The terminal consoles in a real terminal: a small probe program runs in
// tmux, and the tests read what a person would see.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

const std::string kProbe = CONSOLE_PROBE;

// Builds the expected UTF-8 text of the 32 cells from byte `first`. It can be longer than 32
// bytes, so callers cut the screen line by this string's size: the row from 128 takes 65 bytes, 31
// characters of two bytes and one of three. Byte 0 is expected as a blank.
std::string glyph_row(int first) {
  std::string row;
  for (int b = first; b < first + 32; ++b) {
    platform::append_utf8(b == 0 ? U' ' : platform::cp437_glyph(static_cast<uint8_t>(b)), &row);
  }
  return row;
}

TmuxOptions with_term(const std::string& term, std::vector<std::string> env = {}) {
  TmuxOptions options;
  options.term = term;
  options.environment = std::move(env);
  return options;
}

class ConsoleInTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleInTerminal, ShowsEveryCodePage437CharacterAsItsGlyph) {
  TmuxSession s({kProbe, "glyphs"}, with_term(GetParam()));
  // The probe writes this text after the glyph rows and the attribute samples, so all of them have
  // been drawn by then.
  ASSERT_TRUE(started_showing(s, "framed window"));
  std::vector<std::string> rows = s.lines();
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(rows[row].substr(0, glyph_row(row * 32).size()), glyph_row(row * 32)) << row;
  }
  // The frame is 30 wide: 28 cells between the corners less 5 for the title leaves 23, so 11 line
  // characters stand before the centred title.
  EXPECT_NE(rows[12].find("\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
                          "Probe"),
            std::string::npos);
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
}

TEST_P(ConsoleInTerminal, KeysReachTheProgramAsPcBytes) {
  TmuxSession s({kProbe, "glyphs"}, with_term(GetParam()));
  ASSERT_TRUE(started_showing(s, "framed window"));
  struct {
    const char* key;
    const char* shown;
  } keys[] = {{"S-F10", "key 0 93"}, {"C-Left", "key 0 115"}, {"Home", "key 0 71"},
              {"S-Up", "key 0 176"}, {"BSpace", "key 8"},     {"Escape", "key 27"}};
  for (const auto& k : keys) {
    s.send_keys({k.key});
    // The added space ends the number, so "key 8" cannot match the start of a longer one such as
    // "key 84".
    EXPECT_TRUE(s.wait_for_text(std::string(k.shown) + " ")) << k.key;
  }
  // This character arrives as two UTF-8 bytes and must come out as one code page 437 byte, 0x84,
  // which is 132.
  s.send_text("\u00e4");
  EXPECT_TRUE(s.wait_for_text("key 132 "));
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terms, ConsoleInTerminal, ::testing::Values("tmux-256color", "screen"));

// An attribute byte holds the foreground in its low four bits, the background in the next three
// and blink in the top one. PC and terminal colours number red and blue the other way round, so
// 0x17 is expected as 7 on 4, and 0x4E as 11 on 1 (14 is 8 + 6, and 6 becomes 3).
TEST(ConsoleColours, SixteenEightAndNoColours) {
  struct Expect {
    int cell;  // Aa0 .. Aa7 on row 10: 0x17 0x70 0x0F 0x4E 0x8F 0x71 0x07 0x30
    int fg, bg;
    bool bold, blink, reverse;
  };
  // With eight colours a bright foreground becomes its plain colour with bold: 0x4E gives 3 and
  // bold in place of 11. With NO_COLOR both colours are -1, bright text still turns bold, and
  // black on a lighter ground (0x70, 0x30) becomes reverse, while 0x17 gets no mark.
  struct Case {
    const char* term;
    std::vector<std::string> env;
    std::vector<Expect> cells;
  } cases[] = {
      {"tmux-256color",
       {},
       {{0, 7, 4, false, false, false},
        {1, 0, 7, false, false, false},
        {2, 15, 0, false, false, false},
        {3, 11, 1, false, false, false},
        {4, 15, 0, false, true, false},
        {5, 4, 7, false, false, false},
        {7, 0, 6, false, false, false}}},
      {"screen",
       {},
       {{2, 7, 0, true, false, false},
        {3, 3, 1, true, false, false},
        {5, 4, 7, false, false, false}}},
      {"tmux-256color",
       {"NO_COLOR=1"},
       {{0, -1, -1, false, false, false},
        {1, -1, -1, false, false, true},
        {2, -1, -1, true, false, false},
        {7, -1, -1, false, false, true}}},
  };
  for (const Case& c : cases) {
    TmuxSession s({kProbe, "glyphs"}, with_term(c.term, c.env));
    ASSERT_TRUE(started_showing(s, "Aa7"));
    auto cells = s.styled();
    for (const Expect& e : c.cells) {
      const StyledCell& cell = cells[10][e.cell * 4];
      std::string what = std::string(c.term) + (c.env.empty() ? "" : " " + c.env[0]) + " Aa" +
                         std::to_string(e.cell);
      EXPECT_EQ(cell.text, "A") << what;
      EXPECT_EQ(cell.fg, e.fg) << what;
      EXPECT_EQ(cell.bg, e.bg) << what;
      EXPECT_EQ(cell.bold, e.bold) << what;
      EXPECT_EQ(cell.blink, e.blink) << what;
      EXPECT_EQ(cell.reverse, e.reverse) << what;
    }
    s.send_keys({"q"});
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

TEST(ConsoleBell, RingsUnlessTurnedOff) {
  struct Case {
    std::vector<std::string> env;
    const char* rung;
  } cases[] = {{{}, "1"}, {{"TEXTFORMS_BELL=off"}, "0"}};
  for (const Case& c : cases) {
    TmuxSession s({kProbe, "glyphs"}, with_term("tmux-256color", c.env));
    ASSERT_TRUE(started_showing(s, "framed window"));
    EXPECT_EQ(s.pane_format("#{window_bell_flag}"), "0");
    s.send_keys({"b"});
    ASSERT_TRUE(s.wait_for_text("beeped"));  // written after the tone's half second
    EXPECT_EQ(s.pane_format("#{window_bell_flag}"), c.rung) << (c.env.empty() ? "" : c.env[0]);
    s.send_keys({"q"});
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

TEST(ConsoleSize, ASmallTerminalGetsANoticeUntilItIsResized) {
  TmuxOptions small;
  small.width = 80;  // the size of many terminal windows: one row short
  small.height = 24;
  TmuxSession s({kProbe, "glyphs"}, small);
  ASSERT_TRUE(
      started_showing(s, "This terminal is 80 x 24; console_probe needs at least 80 x 25."));
  s.send_keys({"q"});  // not for a screen nobody can see
  s.resize(80, 25);
  ASSERT_TRUE(s.wait_for_text("framed window"));
  // Had the q sent under the notice been kept for the program, the probe would have ended by now.
  EXPECT_TRUE(s.running());
  EXPECT_EQ(s.line(0).substr(0, glyph_row(0).size()), glyph_row(0));
  s.resize(100, 30);  // larger: the screen stays at the top-left
  EXPECT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
    return rows.size() == 30 && rows[10].starts_with("Aa0 Aa1");
  }));
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_exit(), 0);
}

// The probe's process id, which it shows on its last row.
int probe_pid(const TmuxSession& s) {
  std::string row = s.line(24);
  size_t at = row.find("pid ");
  // Skips the four characters of "pid "; atoi stops at the first character after the digits. 0
  // means the row shows no id.
  return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 4);
}

TEST(ConsoleEnding, SignalsGiveTheTerminalBack) {
  struct Case {
    int signal;
    const char* status;
  } cases[] = {{SIGTERM, "exit 143"}, {SIGHUP, "exit 129"}};
  // sh outlives the probe, so it can report on the terminal afterwards, and sleep keeps the pane
  // up for the checks. The path after the script becomes its $0. The status is 128 plus the
  // signal's number: 15 gives 143, 1 gives 129.
  for (const Case& c : cases) {
    // "stty done" follows the settings, so they are all on the screen once it shows.
    TmuxSession s(
        {"sh", "-c", "\"$0\" glyphs; echo \"exit $?\"; stty -a; echo stty done; sleep 30", kProbe},
        {});
    ASSERT_TRUE(started_showing(s, "framed window"));
    EXPECT_EQ(s.pane_format("#{alternate_on} #{mouse_any_flag}"), "1 1");
    int pid = probe_pid(s);
    // kill with 0 would signal the test's own process group.
    ASSERT_GT(pid, 0);
    kill(pid, c.signal);
    ASSERT_TRUE(s.wait_for_text(c.status)) << s.screen();
    ASSERT_TRUE(s.wait_for_text("stty done")) << s.screen();
    std::string screen = s.screen();
    // stty prints a setting that is off with a dash, as in -icanon, so the leading space accepts
    // only one that is on. The space after echo keeps out echoe and echok.
    EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" echo "), std::string::npos) << screen;
    // The probe had hidden the cursor, so the final 1 shows that it was turned on again.
    EXPECT_EQ(s.pane_format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
  }
}

TEST(ConsoleEnding, FailAndPlatformErrorAreReportedAfterTheScreenIsGivenBack) {
  struct Case {
    const char* key;
    int status;
    const char* message;
  } cases[] = {{"f", 1, "Program terminated with fail"}, {"e", 2, "Program stopped by error 1203"}};
  for (const Case& c : cases) {
    TmuxSession s({kProbe, "glyphs"}, {});
    ASSERT_TRUE(started_showing(s, "framed window"));
    s.send_keys({c.key});
    EXPECT_EQ(s.wait_exit(), c.status);
    EXPECT_TRUE(s.wait_for_text(c.message)) << s.screen();
    // The window was drawn on the alternate screen; its absence beside the message shows that the
    // message is on the normal one.
    EXPECT_EQ(s.screen().find("framed window"), std::string::npos);
    EXPECT_EQ(s.pane_format("#{alternate_on}"), "0");
  }
}

TEST(ConsoleMouse, ReportsFeedTheDriverAndTheSettingTurnsThemOff) {
  {
    TmuxSession s({kProbe, "mouse"}, {});
    ASSERT_TRUE(started_showing(s, "mouse: yes"));
    // A report is button;column;row counted from 1, with M for a press and m for a release. The
    // first one changes only the button: the pointer stays at 320, 96, which is column 40, row 12
    // at 8 units a cell.
    s.send_bytes("\x1b[<0;11;6M");
    EXPECT_TRUE(s.wait_for_text("state 1 320 96 "));
    s.send_bytes("\x1b[<0;18;6m");  // let go seven columns to the right
    // Later reports move the pointer by their distance from the one before: columns 11 to 18 are 7
    // cells, 7 * 8 = 56, and 320 + 56 = 376.
    EXPECT_TRUE(s.wait_for_text("state 0 376 96 "));
    s.send_keys({"m"});  // function 4: the driver's pointer to (8, 16)
    EXPECT_TRUE(s.wait_for_text("state 0 8 16 "));
    s.send_bytes("\x1b[<35;19;6M");  // one column further right
    // The move counts from where function 4 put the pointer, not from the column in the report: 8
    // + 8 = 16.
    EXPECT_TRUE(s.wait_for_text("state 0 16 16 "));
    s.send_keys({"q"});
    EXPECT_EQ(s.wait_exit(), 0);
  }
  {
    TmuxSession s({kProbe, "mouse"}, with_term("tmux-256color", {"TEXTFORMS_MOUSE=off"}));
    ASSERT_TRUE(started_showing(s, "mouse: no"));
    EXPECT_EQ(s.pane_format("#{mouse_any_flag}"), "0");
    s.send_keys({"q"});
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

TEST(LineConsoleInTerminal, LinesStayOnTheNormalScreenAroundAWindow) {
  TmuxSession s({"sh", "-c", "echo before; \"$0\" line; echo \"after $?\"; sleep 30", kProbe}, {});
  ASSERT_TRUE(started_showing(s, "Press any key"));
  EXPECT_TRUE(s.wait_for_text("Mailbox \u00abempty\u00bb!"));
  EXPECT_EQ(s.screen().find("before"), std::string::npos) << "the box takes the full screen";
  s.send_keys({"x"});
  ASSERT_TRUE(s.wait_for_text("after 0"));
  std::vector<std::string> rows = s.lines();
  EXPECT_TRUE(rows[0].starts_with("before"));
  // echo leaves the cursor on row 1 and two newlines take it to row 3. The text after the box goes
  // on there: 17 characters plus 11 make 28, and the tab fills 4 cells up to 32.
  EXPECT_TRUE(rows[3].starts_with(" Checking mail...   No mail!    end")) << rows[3];
  EXPECT_TRUE(rows[4].starts_with("after 0"));
  EXPECT_EQ(s.screen().find("Press any key"), std::string::npos);
}

TEST(ConsoleStart, AnUnknownTerminalTypeFallsBackWithANotice) {
  struct Case {
    const char* term;
    const char* used;
  } cases[] = {{"xterm-kitty", "xterm-256color"}, {"no-such-terminal", "vt100"}};
  for (const Case& c : cases) {
    test_support::TempDir dir("fallback");
    // The TERM set in the command replaces the one tmux gives the pane. stderr goes to a file, so
    // the notice can be compared whole and stays off the drawn screen.
    TmuxSession s({"sh", "-c",
                   "TERM=" + std::string(c.term) + " " + kProbe + " glyphs 2>" + (dir / "stderr")},
                  {});
    ASSERT_TRUE(started_showing(s, "framed window")) << c.term;
    s.send_keys({"Up"});
    EXPECT_TRUE(s.wait_for_text("key 0 72 ")) << c.term;
    s.send_keys({"q"});
    EXPECT_EQ(s.wait_exit(), 0) << c.term;
    EXPECT_EQ(dir.read("stderr"), std::string("Terminal type \"") + c.term +
                                      "\" not known here; using \"" + c.used + "\".\n");
  }
}

// PuTTY's default cursor mode sends Ctrl+Left and Ctrl+Right as the
// application-mode arrows; its own terminal type says so, even where its
// terminfo entry is not installed.
TEST(ConsoleStart, UnderPuttyEscOArrowsAreCtrlArrows) {
  TmuxSession s({"env", "TERM=putty", kProbe, "glyphs"}, {});
  ASSERT_TRUE(started_showing(s, "framed window"));
  // Sent as raw bytes, since tmux would choose its own encoding for a named key. The last entry is
  // the contrast: Esc [ D stays a plain Left, code 75.
  struct {
    const char* bytes;
    const char* shown;
  } keys[] = {{"\x1bOD", "key 0 115 "}, {"\x1bOC", "key 0 116 "}, {"\x1b[D", "key 0 75 "}};
  for (const auto& k : keys) {
    s.send_bytes(k.bytes);
    EXPECT_TRUE(s.wait_for_text(k.shown)) << k.shown;
  }
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(ConsoleStart, Vt100PaddingNeverShowsAsText) {
  TmuxSession s({kProbe, "glyphs"}, with_term("vt100"));
  ASSERT_TRUE(started_showing(s, "framed window"));
  s.send_keys({"Down"});
  EXPECT_TRUE(s.wait_for_text("key 0 80 "));
  // terminfo writes delays as $<n> inside its strings; a string sent out unprocessed would leave
  // them on the screen.
  EXPECT_EQ(s.screen().find("$<"), std::string::npos) << s.screen();
  EXPECT_EQ(s.line(10).substr(0, 7), "Aa0 Aa1");
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_exit(), 0);
}

// GNU screen holds a lone Esc back while the program has it report the
// mouse, so inside screen the mouse stays off unless asked for.
TEST(ConsoleInGnuScreen, TheMouseIsOffUnlessAskedForSoEscIsEsc) {
  struct Case {
    std::vector<std::string> env;
    const char* mouse_flag;
  } cases[] = {{{}, "0"}, {{"TEXTFORMS_MOUSE=on"}, "1"}};
  for (const Case& c : cases) {
    test_support::TempDir screen_dir("screendir");
    // screen refuses a socket folder that others can enter.
    ASSERT_EQ(chmod(screen_dir.path().c_str(), 0700), 0);
    std::vector<std::string> env = c.env;
    env.push_back("SCREENDIR=" + screen_dir.path());
    // /dev/null as the configuration keeps out the user's own settings. tmux runs screen and
    // screen runs the probe, so the mouse flag read below is what screen has passed on to tmux.
    TmuxSession s({"screen", "-q", "-c", "/dev/null", kProbe, "glyphs"}, with_term("screen", env));
    ASSERT_TRUE(started_showing(s, "framed window"));
    EXPECT_EQ(s.pane_format("#{mouse_any_flag}"), c.mouse_flag);
    // With the mouse on, screen would hold the lone Esc back, so the key checks run only in the
    // other case.
    if (c.env.empty()) {
      s.send_keys({"Escape"});
      EXPECT_TRUE(s.wait_for_text("key 27 "));
      s.send_keys({"F10"});
      EXPECT_TRUE(s.wait_for_text("key 0 68 "));
    }
    s.send_keys({"q"});
    if (!c.env.empty()) s.send_keys({"q"});  // screen may have held the first back
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

// Runs the probe with its input from /dev/null and its output into a pipe.
std::pair<int, std::string> run_without_terminal(const std::string& mode) {
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    execl(kProbe.c_str(), kProbe.c_str(), mode.c_str(), nullptr);
    // Reached only when execl fails. _exit leaves without running the exit handlers copied from
    // the test process.
    _exit(127);
  }
  // With this end still open here, the pipe would keep a writer and read would wait for ever after
  // the probe's end.
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Comes after the pipe is read to its end: a probe that filled the pipe would block, and waiting
  // first would hang both.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(NoTerminal, FullScreenProgramSaysItNeedsOne) {
  auto [status, text] = run_without_terminal("glyphs");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text,
            "console_probe needs a terminal: start it in a terminal window, without redirecting "
            "its input or output.\n");
}

TEST(NoTerminal, ConsoleProgramWritesPlainTextAndDoesNotWaitForKeys) {
  auto [status, text] = run_without_terminal("line");
  EXPECT_EQ(status, 0);
  // The box texts come out as lines of their own, so "   No mail!" starts at column 0 here: 11
  // characters, and the tab fills 5 cells up to 16.
  EXPECT_EQ(text,
            "\n\n Checking mail...\n"
            "   Press any key   \n"
            "\n Mailbox \u00abempty\u00bb!\n"
            "   No mail!     end\n");
}

}  // namespace
}  // namespace terminal_test
