// mailcheck [DIR]: tells whether mail waits for the user named in
// vq-misc.cfg (sought in DIR and in the program's directory).
#include "mailcheck/mail_check.h"
#include "platform/console/program_main.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"

int main(int argc, char** argv) {
  return platform::run_console_program(
      "mailcheck", platform::program_args(argc, argv), [](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailcheck::MailCheck check(platform, db, platform::program_path());
        return check.main_sequence();
      });
}
