#ifndef TOOLS_MBXTOOL_COMMANDS_H_
#define TOOLS_MBXTOOL_COMMANDS_H_

#include <ostream>
#include <string>
#include <vector>

namespace mbxtool {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kCheckFailed = 1;  // `check` found the mailbox unsound or damaged
inline constexpr int kError = 2;        // a usage error, a file that cannot be opened at
                                        // all, or a database error of another command

// The commands, one line ("mbxtool " before it makes the usage line).
inline constexpr char kCommandsUsage[] =
    "create FILE [--index NAME]... [--no-indexes] | add FILE RECORD [INDEX=KEY]... "
    "| keys FILE INDEX | info FILE [--json] | check FILE | export FILE | import FILE | mark FILE "
    "| hold FILE SECONDS [--read] | copy SRC DST";

// Runs one mbxtool command line (without the program name): results on
// `out`, one line on `err` for an error.
int run_mbxtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_COMMANDS_H_
