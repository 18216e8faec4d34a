/*
 * Turns a program's arguments into either an exit status or a list of operands. Help, version and
 * usage errors are written at once and set the status, leaving the operands empty, so a caller has
 * to look at the status first.
 */
#include "platform/base/command_line.h"

#include <cstdio>

namespace platform {

namespace {

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int usage_error(const CommandLineTexts& texts, std::string_view why, std::string_view word) {
  std::string line = std::string(texts.program) + ": " + std::string(why) + " " +
                     std::string(word) + " (usage: " + std::string(texts.usage) + ")\n";
  write(stderr, line);
  return texts.usage_status;
}

}  // namespace

std::string version_line(std::string_view program) {
  return std::string(program) + " (textforms) " + TEXTFORMS_VERSION;
}

CommandLine read_command_line(const std::vector<std::string>& args, const CommandLineTexts& texts) {
  CommandLine line;
  std::size_t first_operand = 0;
  if (!args.empty() && !args[0].empty() && args[0][0] == '-') {
    const std::string& option = args[0];
    if (option == "--help") {
      write(stdout, "usage: " + std::string(texts.usage) + "\n");
      write(stdout, texts.help);
      // Flushing now lets a failed write, such as to a full disk, still change the exit status.
      line.exit_status = std::fflush(stdout) == 0 ? 0 : texts.usage_status;
      return line;
    }
    if (option == "--version") {
      write(stdout, version_line(texts.program) + "\nLicense: MIT\n");
      line.exit_status = std::fflush(stdout) == 0 ? 0 : texts.usage_status;
      return line;
    }
    if (option != "--") {
      line.exit_status = usage_error(texts, "unknown option", option);
      return line;
    }
    // Skips the "--" itself, so "-- -x" yields the operand "-x".
    first_operand = 1;
  }
  // The subtraction cannot wrap, as first_operand is 1 only when a first word exists. With a limit
  // of 1, "-- a b" leaves 2 operands and reports args[2], "b".
  if (args.size() - first_operand > texts.max_operands) {
    line.exit_status =
        usage_error(texts, "unexpected argument", args[first_operand + texts.max_operands]);
    return line;
  }
  line.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(first_operand), args.end());
  return line;
}

}  // namespace platform
