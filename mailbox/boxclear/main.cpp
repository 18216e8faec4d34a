// boxclear [--mailbox NAME]: resets the mailbox of the current directory
// (or the one NAME gives: a folder or a server mailbox's URI) after an
// unfinished change, then shows its help text. Takes no other arguments
// beyond --help and --version; anything else is refused before the mailbox
// is touched.
#include <optional>
#include <string>
#include <vector>

#include "mailbox/boxclear/boxclear.h"
#include "platform/base/command_line.h"
#include "platform/base/scope_exit.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"
#include "platform/files/pc_names.h"
#include "platform/program_main.h"
#include "platform/standard_streams.h"

namespace {

constexpr char kHelp[] =
    "\n"
    "Run in the folder that holds mail.mbx: clears the update mark an\n"
    "unfinished change left on the mailbox (no record is changed), reports\n"
    "missing indexes, then shows its help pages (boxclear.hlp).\n"
    "--mailbox NAME resets the mailbox NAME gives instead: a folder, or a\n"
    "server mailbox (postgresql://...).\n";

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  std::vector<std::string> args = platform::program_args(argc, argv);
  std::optional<std::string> mailbox;
  if (args.size() == 2 && args[0] == "--mailbox") {
    mailbox = args[1];
  } else {
    platform::CommandLine line = platform::read_command_line(
        args, {"boxclear", "boxclear [--help | --version | --mailbox NAME]", kHelp,
               platform::kExitUsage, 0});
    if (line.exit_status) return *line.exit_status;
  }
  std::optional<int> own_status;
  std::vector<std::string> error_lines;
  int status = platform::run_console_program("boxclear", {}, [&](platform::Platform& platform) {
    platform::RecordDatabase db;
    // The current folder is the system's name, taken as it is; a name on
    // the command line follows the name rule.
    mailbox::BoxClear boxclear(platform, db, platform::program_path(),
                               mailbox ? platform::FileName(*mailbox)
                                       : platform::FileName::on_disk(platform::absolute_path(".")));
    platform::ScopeExit keep_lines([&]() noexcept {
      try {
        error_lines = boxclear.error_lines();
      } catch (...) {
        // Without memory for them the lines are lost; the boxes were shown.
      }
    });
    bool ok = boxclear.main_sequence();
    own_status = boxclear.status();
    return ok;
  });
  mailbox::write_error_lines("boxclear", error_lines);
  return own_status.value_or(status);
}
