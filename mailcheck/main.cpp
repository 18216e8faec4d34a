// mailcheck [DIR]: tells whether mail waits for the user named in
// vq-misc.cfg (sought in DIR and in the program's directory).
#include "mailcheck/mail_check.h"
#include "platform/console/program_main.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"
#include "platform/files/name_charset.h"

int main(int argc, char** argv) {
  // The folder named comes in the locale's character set; the program keeps
  // names as code-page-437 text.
  std::vector<std::string> args = platform::program_args(argc, argv);
  for (std::string& arg : args) arg = platform::name_from_disk(arg);
  return platform::run_console_program("mailcheck", args, [](platform::Platform& platform) {
    platform::RecordDatabase db;
    mailcheck::MailCheck check(platform, db, platform::program_path());
    return check.main_sequence();
  });
}
