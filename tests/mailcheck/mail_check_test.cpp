// mailcheck's main sequence with the scripted console: settings, the check
// and its endings, and the mailbox's failures on the way.
#include "mailcheck/mail_check.h"

#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/records/record_text.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/mailbox/mailbox_fixture.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace mailcheck {
namespace {

using mailbox::KeyWaits;
using mailbox::make_mailbox;
using mailbox::trimmed;
using mailbox::write_file;
using platform::ScriptedConsole;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

using Event = ScriptedConsole::Event;
const Event kBeep{Event::kSound, 50, 1000};

const char kChecking[] = "\n\n Checking mail...";
const std::string kMailLine =
    std::string(kChecking) + "   \xAE\xAE\xAE Mail waiting \xAF\xAF\xAF\n";
const std::string kNoMailLine = std::string(kChecking) + "   No mail!\n";

// A settings line as vq-misc.cfg holds it, CR LF included.
std::string settings_line(int key, const std::string& dir, const std::string& user) {
  platform::Record r{
      "miscell_vars",
      {platform::Value::integer(key), platform::Value::integer(78), platform::Value::integer(1),
       platform::Value::text(dir), platform::Value::text(user), platform::Value::text("")}};
  return platform::write_record(r) + "\r\n";
}

// The scripted console, with a look at the mailbox in every pause and tone.
class PauseWatchingConsole : public ScriptedConsole {
 public:
  explicit PauseWatchingConsole(std::function<void()> on_pause) : on_pause_(std::move(on_pause)) {}
  void sound(int hundredths, int hz) override {
    if (on_pause_) on_pause_();
    ScriptedConsole::sound(hundredths, hz);
  }
  void delay(int hundredths) override {
    if (on_pause_) on_pause_();
    ScriptedConsole::delay(hundredths);
  }

 private:
  std::function<void()> on_pause_;
};

struct CheckRun {
  int status = 0;
  std::string line;  // what was written at the cursor
  std::vector<Event> events;
  std::vector<std::string> boxes;  // the text of every box, inner rows joined
  std::string window_text;         // everything written into windows
  std::string final_output;
};

class MailCheckTest : public ::testing::Test {
 protected:
  MailCheckTest() {
    for (const std::string& d : {bin_, box_, cfg_}) std::filesystem::create_directory(d);
    write_file(bin_ + "/mailcheck", "the program");
    env_.set_lock_retry({milliseconds(10), milliseconds(100)});
  }

  void settings_in(const std::string& dir, const std::string& text) {
    write_file(dir + "/vq-misc.cfg", text);
  }

  // A mailbox with mail for BEN, and the settings that name him.
  void mail_for_ben() {
    make_mailbox(mailbox_, {"BEN"});
    settings_in(bin_, settings_line(1, where_, "BEN"));
  }

  // `other` in the middle of an update of the mailbox, as another station
  // that keeps everybody out (a server mailbox's readers read a snapshot
  // beside a writer whose deny mode leaves them in).
  void begin_update(platform::RecordDatabase& other) {
    other.open_database_shared(mailbox::dba, mailbox_, platform::access_mode::readwrite,
                               platform::deny_mode::denyall);
    other.begin_transaction(mailbox::dba, platform::access_mode::readwrite);
  }

  CheckRun run(std::vector<std::string> args = {},
               std::optional<std::string> program_dir = std::string()) {
    PauseWatchingConsole console(on_pause_);
    KeyWaits waits(console);
    waits.on_wait([&](size_t n) {
      if (on_wait_) on_wait_(n);
    });
    platform::Platform platform(console, std::move(args));
    platform::RecordDatabase db(&env_);
    MailCheck check(platform, db, program_dir && program_dir->empty() ? bin_ + "/" : program_dir,
                    settings_dirs_);
    CheckRun r;
    r.status = platform::run_main_sequence(platform, [&] { return check.main_sequence(); });
    r.line = console.line_output();
    r.events = console.events();
    r.final_output = console.final_output();
    r.window_text = console.window_output();
    for (size_t i = 0; i < waits.count(); ++i) r.boxes.push_back(box_text(waits.screen(i)));
    tables_ = check.tables();
    return r;
  }

  // The inner rows of the first framed window, each trimmed, joined by blanks.
  static std::string box_text(const platform::Screen& s) {
    for (int row = 0; row < platform::kScreenRows; ++row) {
      for (int col = 0; col < platform::kScreenCols; ++col) {
        if (s.at(row, col).ch != platform::kFrameTopLeft) continue;
        std::string text;
        for (int r = row + 1;
             r < platform::kScreenRows && s.at(r, col).ch != platform::kFrameBottomLeft; ++r) {
          int end = col + 1;
          while (end < platform::kScreenCols && s.at(r, end).ch != platform::kFrameVertical) ++end;
          std::string part = trimmed(s.row_text(r).substr(col + 1, end - col - 1));
          part.erase(0, part.find_first_not_of(' '));
          if (!part.empty()) text += (text.empty() ? "" : " ") + part;
        }
        return text;
      }
    }
    return "";
  }

  test_support::TempDir dir_;
  std::string bin_ = dir_ / "bin";
  std::string box_ = dir_ / "box";
  std::string cfg_ = dir_ / "cfg";
  std::string settings_dirs_;  // the user's and the site's folders
  std::string path_ = box_ + "/mail.mbx";
  // The mailbox the settings name, and what they give as mailbox_dir.
  std::string mailbox_ = path_;
  std::string where_ = box_;
  platform::StandInStorageEnv env_;
  std::function<void(size_t)> on_wait_;
  std::function<void()> on_pause_;
  mailbox::MailboxTables tables_;
};

// Cases every back end must pass: the mailbox in a folder, or a server
// mailbox whose URI the settings give as mailbox_dir.
class MailCheckBackendTest : public MailCheckTest,
                             public ::testing::WithParamInterface<platform::Backend> {
 protected:
  MailCheckBackendTest() { fresh_mailbox(); }

  // Names a mailbox not made yet.
  void fresh_mailbox() {
    if (GetParam() == platform::Backend::file) {
      std::filesystem::remove_all(box_);
      std::filesystem::create_directory(box_);
      return;
    }
    servers_.push_back(std::make_unique<test_support::TestDatabase>());
    mailbox_ = where_ = servers_.back()->uri();
  }

  std::vector<std::unique_ptr<test_support::TestDatabase>> servers_;
};

INSTANTIATE_TEST_SUITE_P(Backends, MailCheckBackendTest,
                         ::testing::Values(platform::Backend::file, platform::Backend::server),
                         platform::backend_name);

// The outcomes of one check, from the settings in the program's directory.
TEST_P(MailCheckBackendTest, Outcomes) {
  const auto mailbox_for = [&](std::vector<std::string> to_ids) {
    return [this, to_ids] { make_mailbox(mailbox_, to_ids); };
  };
  const auto for_ben = [this] { return settings_line(1, where_, "BEN"); };
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<std::string()> settings;
    std::string line;
    std::vector<std::string> boxes;
    int beeps;
    bool file_only = false;
  } cases[] = {
      {"mail for the user", mailbox_for({"ANNA", "BEN"}), for_ben, kMailLine, {}, 0},
      {"no mail for the user", mailbox_for({"ANNA"}), for_ben, kNoMailLine, {}, 0},
      {"an empty user_id",
       mailbox_for({"ANNA"}),
       [this] { return settings_line(1, where_, ""); },
       kNoMailLine,
       {},
       0},
      {"only the first key-1 record counts",
       mailbox_for({"ANNA"}),
       [&] {
         return settings_line(2, where_, "ANNA") + for_ben() + settings_line(1, where_, "ANNA");
       },
       kNoMailLine,
       {},
       0},
      {"an empty To ID index", mailbox_for({}), for_ben, kNoMailLine, {}, 0},
      {"no To ID index",
       [&] {
         make_mailbox(mailbox_, {"BEN"}, {"MailSystem", "User ID"});
       },
       for_ben,
       kNoMailLine,
       {"Mailbox empty!"},
       0},
      {"no mailbox file in the directory",
       [&] { write_file(box_ + "/other", "x"); },
       for_ben,
       kNoMailLine,
       {},
       0,
       true},
      {"no key-1 record",
       mailbox_for({"BEN"}),
       [this] { return settings_line(2, where_, "BEN"); },
       kNoMailLine,
       {"Mail System not setup!"},
       1},
      {"an empty mailbox_dir",
       mailbox_for({"BEN"}),
       [] { return settings_line(1, "", "BEN"); },
       kNoMailLine,
       {"Mail System not setup!"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file_only && GetParam() != platform::Backend::file) continue;
    fresh_mailbox();
    c.setup();
    settings_in(bin_, c.settings());

    CheckRun r = run();
    EXPECT_EQ(r.status, platform::kExitNormal);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.boxes, c.boxes);
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), kBeep), c.beeps);
    if (c.line == kMailLine) {
      EXPECT_EQ(r.events, (std::vector<Event>{{Event::kSound, 25, 1000}, {Event::kDelay, 150, 0}}));
    } else {
      EXPECT_EQ(r.events.back(), (Event{Event::kDelay, 250, 0}));
    }
  }
}

TEST_F(MailCheckTest, AMissingMailboxDirectoryIsNamed) {
  settings_in(bin_, settings_line(1, dir_ / "gone", "BEN"));
  CheckRun r = run();
  EXPECT_EQ(r.line, kNoMailLine);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_THAT(r.window_text, HasSubstr("\n" + dir_ / "gone" + " not found!"));
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), kBeep), 1);
}

// The settings file is code page 437: a DOS directory in capitals ending in
// a backslash (two in the file), a user identifier with an accented letter.
TEST_F(MailCheckTest, ACodePage437SettingsFileWithADosDirectory) {
  make_mailbox(path_, {"M\x9aLLER"});  // MÜLLER
  std::string dos_dir = "C:" + box_;
  std::replace(dos_dir.begin(), dos_dir.end(), '/', '\\');
  std::transform(dos_dir.begin(), dos_dir.end(), dos_dir.begin(), ::toupper);
  std::string escaped;
  for (char ch : dos_dir) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  settings_in(bin_, "miscell_vars(1,78,1,\"" + escaped + "\\\\\",\"M\x9aLLER\",\"\")\r\n" +
                        "miscell_vars(2,78,1,\"5\",\"75\",\"3\")\r\n");

  CheckRun r = run();
  EXPECT_EQ(r.line, kMailLine);
  EXPECT_EQ(tables_.find_miscell(1)->mailbox_dir, dos_dir + "\\");
}

// A mailbox folder with a letter beyond ASCII, on a UTF-8 system: the
// settings may spell it in UTF-8 or in code page 437; inside the program,
// and in its messages, it is code page 437 either way.
TEST_F(MailCheckTest, ANonAsciiMailboxFolderInEitherSpelling) {
  const char* old_locale = std::getenv("LC_ALL");
  const std::string kept = old_locale == nullptr ? "" : old_locale;
  setenv("LC_ALL", "C.UTF-8", 1);
  const std::string folder = dir_ / "b\xC3\xA4r";  // "bär" on disk
  std::filesystem::create_directory(folder);
  make_mailbox(folder + "/mail.mbx", {"BEN"});
  struct Case {
    const char* name;
    std::string settings_dir;
    std::string line;
  };
  const Case cases[] = {
      {"UTF-8", folder, kMailLine},
      {"code page 437", dir_ / "b\x84r", kMailLine},
      {"a folder that is not there", dir_ / "b\xC3\xA4rchen", kNoMailLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_in(bin_, settings_line(1, c.settings_dir, "BEN"));
    CheckRun r = run();
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(tables_.find_miscell(1)->mailbox_dir.substr(dir_.path().size()),
              c.line == kMailLine ? "/b\x84r" : "/b\x84rchen");
    if (c.line == kNoMailLine) {
      EXPECT_THAT(r.window_text, HasSubstr(dir_ / "b\x84rchen not found!"));
    }
  }
  if (old_locale == nullptr) {
    unsetenv("LC_ALL");
  } else {
    setenv("LC_ALL", kept.c_str(), 1);
  }
}

// Settings are sought in the directory named on the command line, if it is
// one, else in the program's directory; the search records which.
TEST_F(MailCheckTest, WhereSettingsAreSought) {
  make_mailbox(path_, {"CMD"});
  settings_in(cfg_, settings_line(1, box_, "CMD"));
  settings_in(bin_, settings_line(1, box_, "BIN"));
  write_file(dir_ / "plain-file", "x");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> program_dir;  // "": the test's bin folder
    std::string line;
    std::string recorded;
  } cases[] = {
      {{cfg_}, "", kMailLine, cfg_},
      {{}, "", kNoMailLine, bin_ + "/"},
      {{dir_ / "no-such-dir"}, "", kNoMailLine, bin_ + "/"},
      {{dir_ / "plain-file"}, "", kNoMailLine, bin_ + "/"},
      {{cfg_}, std::nullopt, kMailLine, cfg_},
      {{}, std::nullopt, kNoMailLine, "c:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(no argument)" : c.args[0]);
    CheckRun r = run(c.args, c.program_dir);
    EXPECT_EQ(r.line, c.line);
    ASSERT_EQ(tables_.defaults.size(), 1u);
    EXPECT_EQ(tables_.defaults.first()->directory, c.recorded);
  }
}

// The user's and the site's settings folders come after the command line's
// and the program's, in their order; the default settings and the recorded
// search path never name them.
TEST_F(MailCheckTest, TheUserAndSiteSettingsFoldersComeLast) {
  make_mailbox(path_, {"USR", "SITE"});
  const std::string user = dir_ / "user";
  const std::string site = dir_ / "site";
  for (const std::string& d : {user, site}) std::filesystem::create_directory(d);
  settings_dirs_ = user + "/;" + site + "/";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;  // folder, user named
    std::string line;
  } cases[] = {
      {"the program's folder first", {{bin_, "BIN"}, {user, "USR"}, {site, "SITE"}}, kNoMailLine},
      {"the command line's folder first", {{cfg_, "BIN"}, {user, "USR"}}, kNoMailLine},
      {"the user's before the site's", {{user, "USR"}, {site, "NOBODY"}}, kMailLine},
      {"the site's last", {{site, "SITE"}}, kMailLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& d : {bin_, cfg_, user, site}) {
      std::filesystem::remove(d + "/vq-misc.cfg");
    }
    for (const auto& [folder, name] : c.settings) settings_in(folder, settings_line(1, box_, name));
    CheckRun r = run({cfg_});
    EXPECT_EQ(r.line, c.line);
    ASSERT_EQ(tables_.defaults.size(), 1u);
    EXPECT_EQ(tables_.defaults.first()->directory, cfg_);
  }
  for (const std::string& d : {user, site}) std::filesystem::remove(d + "/vq-misc.cfg");
  run();
  const std::string search_path = bin_ + "/;" + bin_ + "/";
  EXPECT_EQ(tables_.miscell.first()->mailbox_dir, search_path);
  EXPECT_EQ(tables_.defaults.first()->directory, bin_ + "/");
}

// Without a settings file the mailbox directory is the whole search path,
// which names no mailbox, even when one lies in the program's directory.
TEST_F(MailCheckTest, WithoutSettingsTheDefaultsFindNoMail) {
  make_mailbox(bin_ + "/mail.mbx", {""});
  CheckRun r = run();
  EXPECT_EQ(r.status, platform::kExitNormal);
  EXPECT_EQ(r.line, kNoMailLine);
  EXPECT_TRUE(r.boxes.empty());
  const std::string search_path = bin_ + "/;" + bin_ + "/";
  EXPECT_EQ(tables_.miscell.records(),
            (std::vector<mailbox::miscell_vars>{{1, 78, 1, search_path, "", search_path},
                                                {2, 78, 1, "5", "75", "3"}}));
}

TEST_F(MailCheckTest, ASettingsFileThatIsNotMadeOfSettingsStopsTheProgram) {
  make_mailbox(path_, {"BEN"});
  const char* const lines[] = {
      "miscell_vars(1,78,1,\"dir\",\"BEN\")",      // a field short
      "miscell_vars(1,78,1,\"dir,\"BEN\",\"\")",   // a quote missing
      "miscell_vars(1,x,1,\"dir\",\"BEN\",\"\")",  // a text for an integer
      "windowsize(20,77)",                         // another table
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    settings_in(bin_, settings_line(1, box_, "BEN") + line + "\r\n");
    CheckRun r = run();
    EXPECT_EQ(r.status, platform::kExitError);
    EXPECT_EQ(r.line, kChecking);
    EXPECT_THAT(r.final_output, HasSubstr("vq-misc.cfg:2"));
  }
}

// A settings file that could hang the program (a FIFO, a device) or take
// all its memory, or one in UTF-8, ends it with the reason; none hangs
// (the test's time limit guards that).
TEST_F(MailCheckTest, ASettingsFileThatIsNoPlainSmallCp437FileStopsTheProgram) {
  make_mailbox(path_, {"BEN"});
  const std::string cfg = bin_ + "/vq-misc.cfg";
  const std::string good = settings_line(1, box_, "BEN");
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(cfg.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", cfg); },
       "not a regular file"},
      {"65 KiB", [&] { write_file(cfg, good + std::string(65 * 1024, ' ') + "\r\n"); },
       "larger than 64 KiB"},
      {"a UTF-8 byte-order mark", [&] { write_file(cfg, "\xEF\xBB\xBF" + good); },
       "a UTF-8 file; settings are code page 437 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(cfg);
    c.make();
    CheckRun r = run();
    EXPECT_EQ(r.status, platform::kExitError);
    EXPECT_EQ(r.line, kChecking);
    EXPECT_THAT(r.final_output,
                HasSubstr("error 1131: table file refused (" + cfg + ": " + c.reason + ")"));
  }
  // At the limit and without the mark, the same settings are read.
  std::filesystem::remove_all(cfg);
  write_file(cfg, good + std::string(64 * 1024 - good.size() - 2, ' ') + "\r\n");
  EXPECT_EQ(run().status, platform::kExitNormal);
}

// The closing tone and pauses come after the read transaction: a writer
// waiting for the lock gets it at once, whatever the answer.
TEST_F(MailCheckTest, NoPauseOrToneHoldsTheMailbox) {
  for (const char* user : {"BEN", "ANNA"}) {
    SCOPED_TRACE(user);
    std::filesystem::remove(path_);
    make_mailbox(path_, {"BEN"});
    settings_in(bin_, settings_line(1, box_, user));
    int pauses = 0;
    on_pause_ = [&] {
      ++pauses;
      platform::StandInStorageEnv env;
      env.set_lock_retry({milliseconds(1), milliseconds(0)});  // one try
      platform::RecordDatabase writer(&env);
      writer.open_database_shared(mailbox::dba, path_, platform::access_mode::readwrite,
                                  platform::deny_mode::denynone);
      EXPECT_EQ(platform::raised([&] {
                  writer.begin_transaction(mailbox::dba, platform::access_mode::readwrite);
                }),
                std::nullopt);
      writer.close_database(mailbox::dba);
    };
    CheckRun r = run();
    EXPECT_EQ(r.line, std::string(user) == "BEN" ? kMailLine : kNoMailLine);
    EXPECT_EQ(pauses, std::string(user) == "BEN" ? 2 : 1);
  }
}

// Every spelling of the mailbox's folder names the one file: "..", "." and
// a folder reached through a symbolic link.
TEST_F(MailCheckTest, AFolderSpeltAnyWayFindsTheMailbox) {
  make_mailbox(path_, {"BEN"});
  std::filesystem::create_directory_symlink(box_, dir_ / "link");
  for (const std::string& folder :
       {"/.." + box_, box_ + "/./", cfg_ + "/../box", dir_ / "link", "/../" + dir_ / "link/."}) {
    SCOPED_TRACE(folder);
    settings_in(bin_, settings_line(1, folder, "BEN"));
    CheckRun r = run();
    EXPECT_EQ(r.line, kMailLine);
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0];
  }
}

// A key the lookup reads that does not match its checksum (a flipped byte
// in the file) is a failed lookup, as any database error there: no mail is
// reported from a key that cannot be trusted, the user's or the first.
TEST_F(MailCheckTest, AKeyThatDoesNotMatchItsChecksumIsNoMail) {
  settings_in(bin_, settings_line(1, box_, "BEN"));
  for (const char* key : {"BEN", "ANNA"}) {
    SCOPED_TRACE(key);
    std::filesystem::remove(path_);
    make_mailbox(path_, {"ANNA", "BEN"});
    ASSERT_EQ(run().line, kMailLine);
    platform::raw_sql(path_,
                      std::string("UPDATE keys SET sum = sum + 1 WHERE key = '") + key + "'");
    CheckRun r = run();
    EXPECT_EQ(r.status, platform::kExitNormal);
    EXPECT_EQ(r.line, kNoMailLine);
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0];
  }
}

// A file that is not a mailbox is reported, and the check ends without mail.
TEST_F(MailCheckTest, AFileThatIsNotAMailbox) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { write_file(path_, std::string(4096, '\x5a')); }},
      {"a mailbox with a second name",
       [&] {
         make_mailbox(path_, {"BEN"});
         std::filesystem::create_hard_link(path_, dir_ / "other.mbx");
       }},
      {"an SQLite file of another kind",
       [&] {
         platform::raw_sql(path_, "CREATE TABLE keys (k); INSERT INTO keys VALUES ('BEN');");
       }},
  };
  settings_in(bin_, settings_line(1, box_, "BEN"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    c.make();
    CheckRun r = run();
    EXPECT_EQ(r.status, platform::kExitNormal);
    EXPECT_EQ(r.line, kNoMailLine);
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Error in Mailbox!"});
  }
}

// A mailbox marked by a station at work, or by one that died, is still
// read; a full disk does not matter to a reader.
TEST_P(MailCheckBackendTest, AMarkedMailboxIsReadAndLeftMarked) {
  mail_for_ben();
  mailbox::mark_mailbox(mailbox_);
  EXPECT_EQ(run().line, kMailLine);
  EXPECT_TRUE(mailbox::mark_set(mailbox_));
}

TEST_F(MailCheckTest, MarkedMailboxAndFullDiskAreRead) {
  mail_for_ben();
  mailbox::mark_mailbox(path_);
  env_.set_disk_full(true);
  CheckRun r = run();
  env_.set_disk_full(false);
  EXPECT_EQ(r.line, kMailLine);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(mailbox::mark_set(path_));  // left as it was found
}

TEST_F(MailCheckTest, WithoutLockingTheCheckGoesOnSilently) {
  mail_for_ben();
  env_.fail_locks_with(EINVAL);
  CheckRun r = run();
  EXPECT_EQ(r.line, kMailLine);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), kBeep), 0);
}

// Another station keeps the mailbox busy past the lock wait: the user is
// told, and once it lets go the check is made alone.
TEST_P(MailCheckBackendTest, ABusyMailboxIsShownAndThenChecked) {
  mail_for_ben();
  platform::RecordDatabase other(&env_);
  begin_update(other);
  on_wait_ = [&](size_t) { other.close_database(mailbox::dba); };

  CheckRun r = run();
  EXPECT_EQ(r.status, platform::kExitNormal);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_THAT(r.boxes[0],
              HasSubstr("Database error code = 1332 ERROR! LAN access problem! failed,"));
  EXPECT_EQ(r.line, kMailLine);
}

// When the mailbox stays busy a file cannot be re-opened either; the end
// after the boxes fails, and with it the program. A server mailbox is
// re-opened shared, as the station had it, and its read is refused as the
// LAN check was; the transaction that never began leaves nothing to end.
TEST_P(MailCheckBackendTest, AMailboxThatStaysBusyEndsInFailure) {
  mail_for_ben();
  platform::RecordDatabase other(&env_);
  begin_update(other);

  CheckRun r = run();
  const bool file = GetParam() == platform::Backend::file;
  const std::vector<std::string> boxes =
      file ? std::vector<std::string>{"1332 ERROR! LAN access problem!",
                                      "1332 ERROR! MailBox re-open failed!", "End Trans"}
           : std::vector<std::string>{"1332 ERROR! LAN access problem!", "1332 ERROR! Begin Read"};
  ASSERT_EQ(r.boxes.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_THAT(r.boxes[i], HasSubstr(boxes[i]));
  // The ending that did not fail goes on to its line break.
  EXPECT_EQ(r.line, std::string(kChecking) + "   No mail!" + (file ? "" : "\n"));
  EXPECT_EQ(r.status, file ? platform::kExitFailed : platform::kExitNormal);
  EXPECT_EQ(r.final_output, file ? "\nProgram terminated with fail" : "");
}

// A server that cannot be reached: each step that needs it shows the
// database error box with the server's own code, and the check ends with
// no mail. The mailbox is re-opened shared (the open itself needs no
// server yet), and the server that just failed is not waited for again.
TEST_F(MailCheckTest, AServerThatCannotBeReachedIsShownInTheErrorBox) {
  test_support::TempDir no_server;
  settings_in(bin_, settings_line(1, "postgresql:///post?host=" + no_server.path(), "BEN"));
  CheckRun r = run();
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_THAT(r.boxes[0],
              HasSubstr("Database error code = 1350 ERROR! LAN access problem! failed,"));
  EXPECT_THAT(r.boxes[1], HasSubstr("Database error code = 1350 ERROR! Begin Read failed,"));
  EXPECT_EQ(r.line, kNoMailLine);
  EXPECT_EQ(r.status, platform::kExitNormal);
}

}  // namespace
}  // namespace mailcheck
