/*
 * Wraps TmuxSession for tests of one program: options with a working directory, a checked start,
 * and cell reads that go through styled(), so that columns count cells and not bytes.
 */
#include "tests/terminal/program_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace terminal_test {

TmuxOptions in_directory(const std::string& dir) {
  TmuxOptions options;
  options.directory = dir;
  return options;
}

::testing::AssertionResult started_showing(const TmuxSession& s, std::string_view text) {
  if (!s.ok()) return ::testing::AssertionFailure() << s.error();
  if (!s.wait_for_text(text)) {
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n" << s.screen();
  }
  return ::testing::AssertionSuccess();
}

std::string cells_at(const TmuxSession& s, int row, int col, int length) {
  auto cells = s.styled();
  std::string text;
  for (int c = col; c < col + length; ++c) text += cells[row][c].text;
  return text;
}

// Reads the cells afresh in each round of wait_until. The text's byte count serves as its cell
// count, so it has to be ASCII.
bool shows_at(const TmuxSession& s, int row, int col, const std::string& text) {
  return s.wait_until([&](const std::vector<std::string>&) {
    return cells_at(s, row, col, static_cast<int>(text.size())) == text;
  });
}

// s.pid() is the pane's shell, so the program is the process whose parent is that shell.
int program_pid(const TmuxSession& s) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state;
    int ppid = 0;
    // pid (name) state ppid ...: the name has no blanks here.
    if (stat >> pid >> name >> state >> ppid && ppid == s.pid()) return std::atoi(pid.c_str());
  }
  return 0;
}

}  // namespace terminal_test
