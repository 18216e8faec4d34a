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

// The commands' usage lines as one line ("mbxtool " before it makes the
// usage line of the program).
std::string commands_usage();

// Runs one mbxtool command line (without the program name): results on
// `out`, one line on `err` for an error.
int run_mbxtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_COMMANDS_H_
