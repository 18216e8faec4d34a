/*
 * Starts a program: opens a console on standard input and output, builds a Platform on it, runs
 * the main sequence and hands the terminal back. Both ways of running end in run_program_on and
 * differ there in the give_back they pass. A full-screen program stops when its terminal console
 * cannot be opened, while a console program falls back to plain output.
 */
#include "platform/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/console/line_console.h"
#include "platform/console/plain_console.h"
#include "platform/console/terminal_console.h"
#include "platform/console/terminal_guard.h"
#include "platform/program.h"

namespace platform {

int run_program_on(std::string_view program, Platform& platform,
                   const std::function<bool(Platform&)>& main_sequence,
                   const std::function<void()>& give_back) {
  int status;
  try {
    status = run_main_sequence(platform, [&] { return main_sequence(platform); });
  } catch (const std::exception& e) {
    // A fault of our own, not a platform error: the terminal still comes back
    // before it is reported.
    give_back();
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s: internal error: %s\n", static_cast<int>(program.size()),
                 program.data(), e.what());
    return kExitError;
  }
  give_back();
  return status;
}

LastWords::LastWords(std::function<void()> words) {
  terminal_guard::set_last_words(std::move(words));
}

// Clears the words and does not bring back earlier ones, so the lifetimes of two LastWords must
// not overlap.
LastWords::~LastWords() { terminal_guard::set_last_words(nullptr); }

std::string needs_terminal_message(std::string_view program) {
  return std::string(program) +
         " needs a terminal: start it in a terminal window, without redirecting its input or "
         "output.";
}

bool on_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::vector<std::string> program_args(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Null means the reason has already gone to stderr, so the caller only has to return.
std::unique_ptr<TerminalConsole> open_full_screen_console(std::string_view program) {
  if (!on_terminal()) {
    std::fprintf(stderr, "%s\n", needs_terminal_message(program).c_str());
    return nullptr;
  }
  std::string error;
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open(
      STDIN_FILENO, STDOUT_FILENO, ConsoleSettings::from_environment(), &error);
  if (console == nullptr) {
    std::fprintf(stderr, "%.*s cannot use this terminal: %s\n", static_cast<int>(program.size()),
                 program.data(), error.c_str());
  }
  return console;
}

int run_full_screen_program(std::string_view program, std::vector<std::string> args,
                            const std::function<bool(Platform&)>& main_sequence) {
  std::unique_ptr<TerminalConsole> console = open_full_screen_console(program);
  if (console == nullptr) return kExitFailed;
  // The Platform keeps a reference to the console, so it is declared after it and destroyed before
  // it.
  Platform platform(*console, std::move(args));
  return run_program_on(program, platform, main_sequence, [&] { console->close(); });
}

int run_console_program(std::string_view program, std::vector<std::string> args,
                        const std::function<bool(Platform&)>& main_sequence) {
  std::unique_ptr<LineConsole> line;
  if (on_terminal()) {
    // The error text is not shown: a null line leads on to the plain console below.
    std::string error;
    line =
        LineConsole::open(STDIN_FILENO, STDOUT_FILENO, ConsoleSettings::from_environment(), &error);
  }
  if (line != nullptr) {
    Platform platform(*line, std::move(args));
    return run_program_on(program, platform, main_sequence, [&] { line->close(); });
  }
  PlainConsole plain(STDOUT_FILENO);
  Platform platform(plain, std::move(args));
  // run_program_on calls give_back without testing it, and an empty std::function would throw,
  // hence a lambda that does nothing.
  return run_program_on(program, platform, main_sequence, [] {});
}

}  // namespace platform
