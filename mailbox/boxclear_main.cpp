// boxclear: resets the mailbox of the current directory after an unfinished
// change, then shows its help text.
#include <optional>

#include "mailbox/boxclear.h"
#include "platform/console/program_main.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"

int main(int argc, char** argv) {
  std::optional<int> own_status;
  int status = platform::run_console_program(
      "boxclear", platform::program_args(argc, argv), [&](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailbox::BoxClear boxclear(platform, db, platform::program_path(),
                                   platform::current_directory());
        bool ok = boxclear.main_sequence();
        own_status = boxclear.status();
        return ok;
      });
  return own_status.value_or(status);
}
