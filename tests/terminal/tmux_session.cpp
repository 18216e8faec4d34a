/*
 * Runs a program in a tmux server of its own, types into it and reads its screen back. The
 * constructor starts the server on a socket in a scratch folder and puts a shell around the
 * program that records its exit status in a file. Later calls go through tmux(), which runs one
 * tmux client against that socket and returns its output. Captured screens come back as padded
 * text lines or, through parse_styled, as cells with colours. The waits poll these captures or the
 * status file until a deadline.
 */
#include "tests/terminal/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace terminal_test {

namespace {

// Runs a program with its output captured; nullopt when it did not exit 0.
std::optional<std::string> run_captured(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    dup2(out[1], 1);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      // Only standard output is captured; input and error messages go to /dev/null.
      dup2(null, 0);
      dup2(null, 2);
    }
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the test process; 127 makes the
    // parent return nullopt.
    _exit(127);
  }
  // While the parent holds a write end open, read would never report the end of the output.
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  // Reads to the end before waiting for the child: one that fills the pipe would otherwise block,
  // and waitpid with it.
  while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::string to_hex(std::string_view bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    // Through unsigned char, since a negative char would give a negative index. Byte 0x1b becomes
    // "1b".
    auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// A stray continuation byte counts as length 1, so the parser moves on.
size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A final newline adds no row, but an empty line in the middle does: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// Changes the running style by one SGR sequence; codes not handled here leave it as it was.
// "1;38;5;12" sets bold and foreground 12.
void apply_sgr(std::string_view params, StyledCell* style) {
  std::vector<int> p;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      p.push_back(value);
      value = 0;
      any = false;
    }
  }
  // An empty parameter list counts as a single 0, a full reset.
  if (any || p.empty()) p.push_back(value);
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) {
      *style = StyledCell{};
    } else if (v == 1) {
      style->bold = true;
    } else if (v == 5) {
      style->blink = true;
    } else if (v == 7) {
      style->reverse = true;
    } else if (v == 22) {
      style->bold = false;
    } else if (v == 25) {
      style->blink = false;
    } else if (v == 27) {
      style->reverse = false;
    } else if (v >= 30 && v <= 37) {
      style->fg = v - 30;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the eight normal ones: 91 becomes 9.
      style->fg = v - 90 + 8;
    } else if (v >= 40 && v <= 47) {
      style->bg = v - 40;
    } else if (v >= 100 && v <= 107) {
      style->bg = v - 100 + 8;
    } else if (v == 39) {
      // -1 stands for the terminal's default colour.
      style->fg = -1;
    } else if (v == 49) {
      style->bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? style->fg : style->bg) = p[i + 2];
      // Steps over the 5 and the colour number, or the 5 would be read as blink.
      i += 2;
    }
  }
}

}  // namespace

// The style carries on across line ends until a sequence changes it. Each UTF-8 character becomes
// one cell.
std::vector<std::vector<StyledCell>> parse_styled(std::string_view escaped, int width) {
  std::vector<std::vector<StyledCell>> rows(1);
  StyledCell style;
  size_t i = 0;
  while (i < escaped.size()) {
    unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < escaped.size() && escaped[i + 1] == '[') {
      size_t end = i + 2;
      while (end < escaped.size() && !(escaped[end] >= 0x40 && escaped[end] <= 0x7e)) ++end;
      // Other control sequences are skipped without a cell; an unfinished one ends the loop.
      if (end < escaped.size() && escaped[end] == 'm') {
        apply_sgr(escaped.substr(i + 2, end - i - 2), &style);
      }
      i = end + 1;
    } else {
      size_t n = std::min(utf8_length(c), escaped.size() - i);
      StyledCell cell = style;
      cell.text = std::string(escaped.substr(i, n));
      rows.back().push_back(cell);
      i += n;
    }
  }
  // The newline after the last row has opened an empty row that is not on the screen.
  if (rows.size() > 1 && rows.back().empty()) rows.pop_back();
  for (auto& row : rows) {
    if (static_cast<int>(row.size()) < width) row.resize(width);
  }
  return rows;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, TmuxOptions options)
    : options_(std::move(options)) {
  socket_ = dir_ / "socket";
  const std::string config = dir_ / "tmux.conf";
  {
    std::ofstream conf(config);
    // Without a status line the program gets the full height; escape-time 0 lets tmux pass a lone
    // Esc on at once.
    conf << "set -g status off\n"
         << "set -g remain-on-exit on\n"
         << "set -g default-terminal \"" << options_.term << "\"\n"
         << "set -g escape-time 0\n"
         << "set -g history-limit 0\n";
  }
  std::vector<std::string> args = {"tmux",
                                   "-S",
                                   socket_,
                                   "-f",
                                   config,
                                   "new-session",
                                   "-d",
                                   "-s",
                                   "test",
                                   "-x",
                                   std::to_string(options_.width),
                                   "-y",
                                   std::to_string(options_.height)};
  if (!options_.directory.empty()) {
    args.push_back("-c");
    args.push_back(options_.directory);
  }
  if (!options_.escape_delay.empty()) {
    args.push_back("-e");
    args.push_back("ESCDELAY=" + options_.escape_delay);
  }
  bool state_folder_given = false;
  for (const auto& env : options_.environment) {
    args.push_back("-e");
    args.push_back(env);
    // A folder named by the test itself wins over the default below.
    state_folder_given |= env.rfind("XDG_STATE_HOME=", 0) == 0;
  }
  // What a program keeps when its session ends under it (formdraw's rescue
  // copies, when its folder is gone) stays in the session's scratch folder,
  // out of the home folder that later tests' programs look in.
  if (!state_folder_given) {
    args.push_back("-e");
    args.push_back("XDG_STATE_HOME=" + dir_ / "state");
  }
  // tmux does not always collect the status of a pane's process (it can be
  // left a zombie), so a shell in front of the program writes it to a file;
  // the shell then keeps the pane open, so the screen stays as the program
  // left it (a dead pane gets a notice that may scroll it).
  status_file_ = dir_ / "status";
  args.push_back("--");
  args.push_back("sh");
  args.push_back("-c");
  // "$@" keeps each part of the command a separate argument. The status is written to a .tmp file
  // and then renamed, so exit_status() does not find a file still empty.
  args.push_back("\"$@\"; echo $? > '" + status_file_ + ".tmp'; mv '" + status_file_ + ".tmp' '" +
                 status_file_ + "'; exec sleep 100000");
  // This one becomes $0, so the command starts at $1.
  args.push_back("sh");
  for (const auto& part : command) args.push_back(part);
  if (!run_captured(args)) {
    error_ = "tmux could not start the session";
    return;
  }
  ok_ = true;
}

TmuxSession::~TmuxSession() {
  if (ok_) tmux({"kill-server"});
}

std::optional<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-S", socket_});
  return run_captured(args);
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "test"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

// With -l the text is typed letter by letter, so "Enter" is five letters and not the key; --
// allows a leading dash.
void TmuxSession::send_text(std::string_view text) {
  tmux({"send-keys", "-t", "test", "-l", "--", std::string(text)});
}

// -p adds bracketed paste marks if the program has asked for them; -d drops the buffer afterwards.
void TmuxSession::paste(std::string_view text) {
  tmux({"set-buffer", "-b", "pasted", "--", std::string(text)});
  tmux({"paste-buffer", "-p", "-d", "-b", "pasted", "-t", "test"});
}

void TmuxSession::send_bytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "test", "-H"};
  // One hex argument for each byte, as -H expects.
  for (size_t i = 0; i < bytes.size(); ++i) args.push_back(to_hex(bytes.substr(i, 1)));
  tmux(args);
}

std::vector<std::string> TmuxSession::lines() const {
  std::vector<std::string> rows =
      split_lines(tmux({"capture-pane", "-p", "-N", "-t", "test"}).value_or(""));
  // Gives the full number of rows even when the capture failed; they are then all blank.
  rows.resize(options_.height);
  for (auto& row : rows) {
    size_t cells = 0;
    for (unsigned char c : row) cells += (c & 0xC0) != 0x80;
    if (cells < static_cast<size_t>(options_.width)) row.append(options_.width - cells, ' ');
  }
  return rows;
}

std::string TmuxSession::line(int row) const {
  std::vector<std::string> rows = lines();
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : "";
}

std::string TmuxSession::screen() const {
  std::string text;
  for (const auto& row : lines()) text += row + "\n";
  return text;
}

std::string TmuxSession::capture_escaped() const {
  return tmux({"capture-pane", "-p", "-e", "-N", "-t", "test"}).value_or("");
}

std::vector<std::vector<StyledCell>> TmuxSession::styled() const {
  auto rows = parse_styled(capture_escaped(), options_.width);
  // Callers may index any row below the height without a check.
  rows.resize(options_.height, std::vector<StyledCell>(options_.width));
  return rows;
}

bool TmuxSession::wait_until(const std::function<bool(const std::vector<std::string>&)>& done,
                             std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so the condition is tried at least once even with a zero
    // timeout.
    if (done(lines())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// The text must stand within one row; a match across a line end is not found.
bool TmuxSession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) const {
  return wait_until(
      [&](const std::vector<std::string>& rows) {
        for (const auto& row : rows) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

bool TmuxSession::wait_for_gone(std::string_view text, std::chrono::milliseconds timeout) const {
  return wait_until(
      [&](const std::vector<std::string>& rows) {
        for (const auto& row : rows) {
          if (row.find(text) != std::string::npos) return false;
        }
        return true;
      },
      timeout);
}

std::string TmuxSession::pane_format(std::string_view format) const {
  std::string out = tmux({"display-message", "-p", "-t", "test", std::string(format)}).value_or("");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// No file yet means that the program has not ended, which running() relies on.
std::optional<int> TmuxSession::exit_status() const {
  std::ifstream in(status_file_);
  int status;
  if (in >> status) return status;
  return std::nullopt;
}

bool TmuxSession::running() const { return !exit_status().has_value(); }

// This is the shell around the program, not the program itself.
int TmuxSession::pid() const { return std::atoi(pane_format("#{pane_pid}").c_str()); }

std::optional<int> TmuxSession::wait_exit(std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::optional<int> status = exit_status()) return status;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

void TmuxSession::resize(int width, int height) {
  // Kept in step with tmux, as lines() and styled() fill up to these sizes.
  options_.width = width;
  options_.height = height;
  tmux({"resize-window", "-t", "test", "-x", std::to_string(width), "-y", std::to_string(height)});
}

}  // namespace terminal_test
