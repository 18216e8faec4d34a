#ifndef TESTS_TERMINAL_FORMDRAW_SESSION_H_
#define TESTS_TERMINAL_FORMDRAW_SESSION_H_

#include <string>

#include "tests/terminal/tmux_session.h"

namespace terminal_test {

// What formdraw's terminal tests share beyond any program's session.

// A small layout as Save writes it (its tables in Save's order): a label on
// form row 2, windowsize(10,40) and windowpos(3,5).
extern const std::string kSmallLayout;

// Form cell (row, col) shows at screen (row + kFormTop, col + kFormLeft)
// while the editing window stands at its start place, row 1, column 0.
inline constexpr int kFormTop = 2;
inline constexpr int kFormLeft = 1;

// Chooses Load in the main menu and gives it `name` with Enter. A fatal
// failure when the file name prompt does not show.
void load_by_name(TmuxSession& s, const std::string& name);

// Leaves the layout editor by F10, answers Esc to the paste box's and the
// import/export questions, and waits for the main menu. A fatal failure
// when a step does not show.
void leave_layout_editor(TmuxSession& s);

}  // namespace terminal_test

#endif  // TESTS_TERMINAL_FORMDRAW_SESSION_H_
