#ifndef PLATFORM_BASE_COMMAND_LINE_H_
#define PLATFORM_BASE_COMMAND_LINE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Exit status of a command line a program does not understand, in the
// programs whose status 2 already means the platform's error report.
inline constexpr int kExitUsage = 64;

// What a program says about its own command line.
struct CommandLineTexts {
  std::string_view program;  // "formdraw"
  std::string_view usage;    // one line, without "usage: " and without a line end
  std::string_view help;     // shown after the usage line by --help
  int usage_status;          // for an unknown option or too many arguments
  std::size_t max_operands;  // arguments a program takes (SIZE_MAX: any number)
};

// A program's command line read before it does anything else. Only a first
// word that starts with '-' is an option: --help (usage and help on
// standard output), --version (the version line and the licence line), or "--", which ends the
// options. Anything else there, or more operands than the program takes, is a usage error: one line
// on standard error.
struct CommandLine {
  std::optional<int> exit_status;     // set: the program ends at once with it
  std::vector<std::string> operands;  // the words after the options
};

CommandLine read_command_line(const std::vector<std::string>& args, const CommandLineTexts& texts);

// "formdraw (textforms) 1.0.0": the version every program shows; --version
// prints it and then the licence, "License: MIT".
std::string version_line(std::string_view program);

}  // namespace platform

#endif  // PLATFORM_BASE_COMMAND_LINE_H_
