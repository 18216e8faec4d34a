#include "tests/terminal/program_session.h"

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

}  // namespace terminal_test
