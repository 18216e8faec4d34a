// mailcheck [DIR]: tells whether mail waits for the user named in
// vq-misc.cfg (sought in DIR and in the program's directory). The whole
// command line is the folder, blanks and all; only a first word that starts
// with '-' is an option, and "--" ends the options.
#include <cstdint>
#include <string>
#include <utility>

#include "mailcheck/mail_check.h"
#include "platform/base/command_line.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"
#include "platform/files/name_charset.h"
#include "platform/program_main.h"
#include "platform/standard_streams.h"

namespace {

constexpr char kHelp[] =
    "\n"
    "Tells whether mail waits in mail.mbx for the user named in vq-misc.cfg.\n"
    "The settings file is sought in DIR when it names a folder (the rest of\n"
    "the command line, blanks included), then in the program's own folder.\n"
    "Never changes the mailbox. Status 0 with or without mail.\n";

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  platform::CommandLine line = platform::read_command_line(
      platform::program_args(argc, argv), {"mailcheck", "mailcheck [--help | --version] [--] [DIR]",
                                           kHelp, platform::kExitUsage, SIZE_MAX});
  if (line.exit_status) return *line.exit_status;
  // The folder named comes in the locale's character set; the program keeps
  // names as code-page-437 text.
  for (std::string& arg : line.operands) arg = platform::name_from_disk(arg);
  return platform::run_console_program(
      "mailcheck", std::move(line.operands), [](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailcheck::MailCheck check(platform, db, platform::program_path());
        return check.main_sequence();
      });
}
