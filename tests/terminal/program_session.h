#ifndef TESTS_TERMINAL_PROGRAM_SESSION_H_
#define TESTS_TERMINAL_PROGRAM_SESSION_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/terminal/tmux_session.h"

namespace terminal_test {

// What the tests of one built program share around its session: where it
// runs, its start, and reading its cells.

// The default options with the program's working directory.
TmuxOptions in_directory(const std::string& dir);

// Whether the session started and `text` came on its screen, the program's
// first sign of life; on failure, tmux's error or the screen as it stood.
::testing::AssertionResult started_showing(const TmuxSession& s, std::string_view text);

// The process the pane's shell runs: the program itself (0 when none).
int program_pid(const TmuxSession& s);

// `length` cells of a screen row from a column, as UTF-8.
std::string cells_at(const TmuxSession& s, int row, int col, int length);

// Whether the cells of a screen row from a column come to show `text`.
bool shows_at(const TmuxSession& s, int row, int col, const std::string& text);

}  // namespace terminal_test

#endif  // TESTS_TERMINAL_PROGRAM_SESSION_H_
