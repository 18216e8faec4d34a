// boxclear [--mailbox NAME]: resets the mailbox of the current directory
// (or the one NAME gives: a folder or a server mailbox's URI) after an
// unfinished change, then shows its help text.
#include <optional>
#include <string>
#include <vector>

#include "mailbox/boxclear.h"
#include "platform/console/program_main.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = platform::program_args(argc, argv);
  std::optional<std::string> mailbox;
  if (args.size() == 2 && args[0] == "--mailbox") {
    mailbox = args[1];
    args.clear();
  }
  std::optional<int> own_status;
  int status =
      platform::run_console_program("boxclear", std::move(args), [&](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailbox::BoxClear boxclear(platform, db, platform::program_path(),
                                   mailbox.value_or(platform::current_directory()));
        bool ok = boxclear.main_sequence();
        own_status = boxclear.status();
        return ok;
      });
  return own_status.value_or(status);
}
