// mailcheck [DIR] (installed as lan-mailcheck by the Debian package, whose
// texts then use that name): tells whether mail waits for the user named in
// vq-misc.cfg (sought in DIR, in the program's directory, then in the
// user's and the site's settings folders). The whole command line is the
// folder, blanks and all; only a first word that starts with '-' is an
// option, and "--" ends the options.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "mailbox/mailbox_access.h"
#include "mailcheck/mail_check.h"
#include "mailcheck/settings_dirs.h"
#include "platform/base/command_line.h"
#include "platform/base/scope_exit.h"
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
    "the command line, blanks included), then in the program's own folder,\n"
    "then in $XDG_CONFIG_HOME/textforms (~/.config/textforms), and last\n"
    "in " TEXTFORMS_SYSCONFDIR
    "/textforms.\n"
    "Never changes the mailbox. Status 0 with or without mail.\n";

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  // The name it was installed under: mailcheck, or lan-mailcheck.
  const std::string name =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("mailcheck");
  const std::string usage = name + " [--help | --version] [--] [DIR]";
  platform::CommandLine line = platform::read_command_line(
      platform::program_args(argc, argv), {name, usage, kHelp, platform::kExitUsage, SIZE_MAX});
  if (line.exit_status) return *line.exit_status;
  // The folder named comes in the locale's character set; the program keeps
  // names as code-page-437 text.
  for (std::string& arg : line.operands) arg = platform::name_from_disk(arg);
  std::vector<std::string> error_lines;
  const int status = platform::run_console_program(
      "mailcheck", std::move(line.operands), [&](platform::Platform& platform) {
        platform::RecordDatabase db;
        mailcheck::MailCheck check(platform, db, platform::program_path(),
                                   mailcheck::settings_dirs());
        platform::ScopeExit keep_lines([&]() noexcept {
          try {
            error_lines = check.error_lines();
          } catch (...) {
            // Without memory for them the lines are lost; the boxes were shown.
          }
        });
        return check.main_sequence();
      });
  mailbox::write_error_lines(name, error_lines);
  return status;
}
