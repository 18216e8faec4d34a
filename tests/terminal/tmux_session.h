#ifndef TESTS_TERMINAL_TMUX_SESSION_H_
#define TESTS_TERMINAL_TMUX_SESSION_H_

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace terminal_test {

using namespace std::chrono_literals;

struct TmuxOptions {
  int width = 80;
  int height = 25;
  std::string term = "tmux-256color";    // TERM inside the pane
  std::string directory;                 // working directory; "" = the test's own
  std::vector<std::string> environment;  // "NAME=value", added to the program's
  // ESCDELAY for the program: tests send Esc and the next key close together,
  // and a person's pause between them is longer than this; "" keeps the
  // programs' default.
  std::string escape_delay = "25";
};

// One cell of a captured pane with its colours: -1 is the terminal's default
// colour, 0-255 the palette (0-15 the ANSI colours).
struct StyledCell {
  std::string text = " ";  // the character, as UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// A program running in a detached tmux session of its own (own server, own
// socket, no user configuration, no status line), so a test can type at it
// and read its screen as a person would. CI needs no terminal for this: tmux
// makes its own pseudo-terminal.
class TmuxSession {
 public:
  // Starts command[0] with the arguments that follow, directly (no shell).
  explicit TmuxSession(const std::vector<std::string>& command, TmuxOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when tmux could not start the session; error() says why.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // tmux key names, one key each: "Down", "Escape", "Enter", "S-F10",
  // "C-Left", "M-x", "BTab", "BSpace", "IC", "DC", "PPage", "a".
  void send_keys(const std::vector<std::string>& keys);
  // Text typed as it stands, and bytes sent to the program as they stand
  // (escape sequences, mouse reports).
  void send_text(std::string_view text);
  // Text pasted as a person pastes it (paste-buffer -p): bracketed when the
  // program asked for it, every line end sent as CR.
  void paste(std::string_view text);
  void send_bytes(std::string_view bytes);

  // The screen: one string per row, UTF-8, padded with blanks to the width.
  std::vector<std::string> lines() const;
  std::string line(int row) const;
  std::string screen() const;  // rows joined with '\n'
  // The screen with colours and attributes, one vector of cells per row.
  std::vector<std::vector<StyledCell>> styled() const;
  // capture-pane -e as it stands (escape sequences included).
  std::string capture_escaped() const;

  // Polls the screen (every 20 ms) until the text shows, or the timeout.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 5s) const;
  bool wait_for_gone(std::string_view text, std::chrono::milliseconds timeout = 5s) const;
  bool wait_until(const std::function<bool(const std::vector<std::string>&)>& done,
                  std::chrono::milliseconds timeout = 5s) const;

  // The program's exit status once it has ended (128 + n for signal n), or
  // nullopt when it is still running at the timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = 5s) const;
  bool running() const;
  // The pane's process: the small shell that runs the program and keeps its
  // exit status.
  int pid() const;

  void resize(int width, int height);
  // A tmux format of the pane ("#{alternate_on}", "#{mouse_any_flag}", ...).
  std::string pane_format(std::string_view format) const;
  // The folder the session's files live in; removed with the session.
  const std::string& scratch_dir() const { return dir_.path(); }

 private:
  std::optional<int> exit_status() const;
  // Runs tmux on this session's socket; its standard output, or nullopt when it failed.
  std::optional<std::string> tmux(std::vector<std::string> args) const;

  TmuxOptions options_;
  test_support::TempDir dir_{"tmux-test"};
  std::string socket_;
  std::string status_file_;
  bool ok_ = false;
  std::string error_;
};

// Reads capture-pane -e output into cells (for tests of the parser itself).
std::vector<std::vector<StyledCell>> parse_styled(std::string_view escaped, int width);

}  // namespace terminal_test

#endif  // TESTS_TERMINAL_TMUX_SESSION_H_
