// mailcheck's check run once on the scripted console, so that its tone and
// pauses are recorded instead of waited out: the whole program's cost
// without its fixed delays. Exit status 0 when it reported mail, 3 when it
// did not, 4 after a database error box.
//   mailcheck_probe DIR     (DIR holds vq-misc.cfg)
#include <string>
#include <vector>

#include "mailcheck/mail_check.h"
#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/testing/scripted_console.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::ScriptedConsole console;
  // A box is answered at once, as by a user at the keyboard.
  console.set_idle_handler([](platform::ScriptedConsole& c) { c.type(" "); });
  platform::Platform platform(console, args);
  platform::RecordDatabase db;
  mailcheck::MailCheck check(platform, db, platform::program_path());
  int status = platform::run_main_sequence(platform, [&] { return check.main_sequence(); });
  if (status != platform::kExitNormal) return status;
  if (console.window_output().find("Database error") != std::string::npos) return 4;
  return console.line_output().find("Mail waiting") != std::string::npos ? 0 : 3;
}
