// boxclear: resets the mailbox of the current directory after an unfinished
// change, then shows its help text.
#include "mailbox/boxclear.h"
#include "platform/console/program_main.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"

int main(int argc, char** argv) {
  return platform::run_console_program(
      "boxclear", platform::program_args(argc, argv), [](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailbox::BoxClear boxclear(platform, db, platform::program_path(),
                                   platform::current_directory());
        return boxclear.main_sequence();
      });
}
