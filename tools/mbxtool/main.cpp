// mbxtool: creates and inspects mailboxes, and holds them locked or leaves
// them marked for drills of the mailbox programs.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/command_line.h"
#include "platform/standard_streams.h"
#include "tools/mbxtool/commands.h"

namespace {

// The statuses at the end repeat kOk, kCheckFailed and kError from commands.h in words, so a
// change to either belongs in both.
constexpr char kHelp[] =
    "\n"
    "  create FILE            a new mailbox with the six indexes (or those named)\n"
    "  add FILE RECORD [INDEX=KEY]...\n"
    "                         adds a mailsys, mailuser or mailitem record\n"
    "  keys FILE INDEX        the keys of an index, one a line\n"
    "  info FILE [--json]     the update mark, the indexes' key counts and the\n"
    "                         record counts per kind (--json: one JSON object)\n"
    "  check FILE             status 1 when the mailbox is unsound or damaged\n"
    "  upgrade FILE           gives a mailbox made without checksums its checksums\n"
    "  export FILE            indexes, records and keys as text on standard output,\n"
    "                         ending with the line end(RECORDS,KEYS)\n"
    "  import FILE [--no-end-line]\n"
    "                         the same read from standard input into a new mailbox\n"
    "                         (--no-end-line: an export made without the end line)\n"
    "  mark FILE              leaves the update mark set, as a station that died\n"
    "  hold FILE SECONDS [--read]\n"
    "                         holds a transaction open, for lock drills\n"
    "  copy SRC DST           copies a mailbox, e.g. to a server mailbox\n"
    "\n"
    "Status 0 when all is well, 1 when check finds the mailbox unsound or\n"
    "damaged, 2 for usage errors, files that cannot be opened and database\n"
    "errors.\n";

// Needs argc to be at least 1, because the arguments are taken from argv + 1 on: `mbxtool keys box
// names` has argc 4 and passes on keys, box and names.
int run(int argc, char** argv) {
  const std::string usage = "mbxtool " + mbxtool::commands_usage();
  platform::CommandLine line =
      platform::read_command_line(std::vector<std::string>(argv + 1, argv + argc),
                                  {"mbxtool", usage, kHelp, mbxtool::kError, SIZE_MAX});
  // Tests whether a status is present, not whether it is nonzero: a present 0 also ends the
  // program here, before any command runs.
  if (line.exit_status) return *line.exit_status;
  // Results and errors go to separate streams, so an export redirected to a file does not pick up
  // error lines.
  return mbxtool::run_mbxtool(line.operands, std::cout, std::cerr);
}

}  // namespace

// The command runs as an argument of finish_standard_streams, so it has returned before that call
// starts, and the exit status is what that call makes of the command's own.
int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  return platform::finish_standard_streams("mbxtool", run(argc, argv));
}
