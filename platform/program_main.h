#ifndef PLATFORM_PROGRAM_MAIN_H_
#define PLATFORM_PROGRAM_MAIN_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/terminal_console.h"
#include "platform/platform.h"

namespace platform {

// What a full-screen program says when started without a terminal.
std::string needs_terminal_message(std::string_view program);

// True when standard input and standard output are both terminals.
bool on_terminal();

// The program's arguments without its name.
std::vector<std::string> program_args(int argc, char** argv);

// Runs a full-screen program (formdraw, keyshow) on the terminal console and
// returns its exit status (run_main_sequence's). Without a terminal, or on a
// terminal type we cannot drive, it says so on standard error and returns 1.
// The terminal is given back before the final message is shown, whether the
// program ends normally, by a platform error or by SIGTERM, SIGHUP or SIGINT.
int run_full_screen_program(std::string_view program, std::vector<std::string> args,
                            const std::function<bool(Platform&)>& main_sequence);

// What a full-screen program does when SIGTERM, SIGHUP or SIGINT, or its terminal
// going away, ends it, while this lives: run on the program's own thread at
// its next wait for input, before the terminal is given back.
class LastWords {
 public:
  explicit LastWords(std::function<void()> words);
  ~LastWords();
  LastWords(const LastWords&) = delete;
  LastWords& operator=(const LastWords&) = delete;
};

// The pieces of run_full_screen_program, for a program that puts something
// between the console and its Platform (keyshow records the bytes read). The
// first says on standard error why there is no console when it returns nullptr.
std::unique_ptr<TerminalConsole> open_full_screen_console(std::string_view program);
int run_program_on(std::string_view program, Platform& platform,
                   const std::function<bool(Platform&)>& main_sequence,
                   const std::function<void()>& give_back);

// Runs a console program (mailcheck, boxclear): on a terminal with the line
// console, otherwise with plain output that never waits for a key.
int run_console_program(std::string_view program, std::vector<std::string> args,
                        const std::function<bool(Platform&)>& main_sequence);

}  // namespace platform

#endif  // PLATFORM_PROGRAM_MAIN_H_
