#ifndef PLATFORM_CONSOLE_TERMINAL_GUARD_H_
#define PLATFORM_CONSOLE_TERMINAL_GUARD_H_

#include <functional>
#include <string_view>

namespace platform {

// Gives the terminal back however the program ends. While armed, SIGTERM,
// SIGHUP, SIGINT, SIGQUIT and SIGABRT write the restore sequence, put back the
// terminal modes saved at arm(), and then end the program by that signal as
// usual. Everything the handler needs is prepared beforehand, since a signal
// handler may only make async-signal-safe calls.
namespace terminal_guard {

// Saves the terminal modes of fd (as the shell left them) and installs the
// handlers. Safe to call again to change the sequence.
void arm(int fd, std::string_view restore_sequence);
// The sequence that leaves the current screen mode (full screen, mouse, ...).
void set_restore_sequence(std::string_view restore_sequence);
// The program gave the terminal back itself.
void disarm();

// A descriptor that becomes readable when the terminal was resized
// (SIGWINCH), for poll(); take_resize() tells whether it was and clears it.
int resize_fd();
bool take_resize();

// Sleeps for `ms` milliseconds; each resize meanwhile runs `on_resize`.
// Keys typed stay queued for later.
void sleep_ms(long ms, const std::function<void()>& on_resize);

// Restores the terminal as the handler would and ends the program with the
// hang-up signal: for when the terminal has gone away under us. The last
// words run first.
[[noreturn]] void hang_up();

// What the program does, on its own thread, when SIGTERM, SIGHUP or SIGINT
// (or a terminal gone away) ends it, before the terminal is given back: with
// last words set, those signals no longer end the program inside the
// handler; the handler notes the signal and wakes the input wait
// (resize_fd), and the console, finding end_signal_pending(), calls
// finish_end_signal(). A second signal while the first waits ends the
// program at once. Empty last words: the signals end it at once again.
void set_last_words(std::function<void()> last_words);
bool end_signal_pending();
// Runs the last words, gives the terminal back and ends the program by the
// signal that came.
[[noreturn]] void finish_end_signal();

}  // namespace terminal_guard

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_GUARD_H_
