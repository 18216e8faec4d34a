// boxclear's main sequence with the scripted console: the reset of a marked
// mailbox, its messages, its help pages, and the failures that end it.
#include "mailbox/boxclear/boxclear.h"

#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error_codes.h"
#include "platform/files/installed_files.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/mailbox/mailbox_fixture.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace mailbox {
namespace {

using platform::ScriptedConsole;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

using Event = ScriptedConsole::Event;
const Event kBeep{Event::kSound, 50, 1000};

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> to_id_keys(const std::string& path) {
  platform::RecordDatabase db;
  db.open_database_shared(dba, path, platform::access_mode::read, platform::deny_mode::denynone);
  db.begin_transaction(dba, platform::access_mode::read);
  platform::index_id to_id = db.open_index(dba, kToIdIndex);
  std::vector<std::string> keys;
  for (bool at = db.first_key(dba, to_id); at; at = db.next_key(dba, to_id)) {
    keys.push_back(db.current_key(dba, to_id)->key);
  }
  EXPECT_THAT(db.check_database(dba), ::testing::IsEmpty());
  db.end_transaction(dba);
  db.close_database(dba);
  return keys;
}

class BoxClearTest : public ::testing::Test {
 protected:
  BoxClearTest() {
    std::filesystem::create_directory(bin_);
    std::filesystem::create_directory(box_);
    write_help("Page one.\n");
    env_.set_lock_retry({milliseconds(10), milliseconds(100)});
  }

  void write_help(const std::string& text) { write_file(bin_ + "/boxclear.hlp", text); }

  // Runs boxclear to its end; its exit status.
  int run() {
    return platform::run_main_sequence(platform_, [&] { return boxclear_.main_sequence(); });
  }

  // The text of the message box opened at (row, col) at wait i, inner row 1.
  std::string message(size_t i, int row, int col) const {
    return trimmed(waits_.text(i, row + 2, col + 1, 30));
  }

  test_support::TempDir dir_;
  std::string bin_ = dir_ / "bin";
  std::string box_ = dir_ / "box";
  std::string path_ = box_ + "/mail.mbx";
  ScriptedConsole console_;
  KeyWaits waits_{console_};
  platform::Platform platform_{console_};
  platform::StandInStorageEnv env_;
  platform::RecordDatabase db_{&env_};
  BoxClear boxclear_{platform_, db_, bin_ + "/", box_};
};

// Cases every back end must pass: the mailbox in the folder boxclear is
// given, or a server mailbox whose URI it is given instead.
class BoxClearBackendTest : public BoxClearTest,
                            public ::testing::WithParamInterface<platform::Backend> {
 protected:
  // A mailbox name not used yet, and what boxclear is given to find it.
  std::string fresh_mailbox() {
    if (GetParam() == platform::Backend::file) {
      std::filesystem::remove(path_);
      where_ = box_;
      return path_;
    }
    servers_.push_back(std::make_unique<test_support::TestDatabase>());
    where_ = servers_.back()->uri();
    return where_;
  }

  std::vector<std::unique_ptr<test_support::TestDatabase>> servers_;
  std::string where_;
  std::string mailbox_ = fresh_mailbox();
};

INSTANTIATE_TEST_SUITE_P(Backends, BoxClearBackendTest,
                         ::testing::Values(platform::Backend::file, platform::Backend::server),
                         platform::backend_name);

TEST_P(BoxClearBackendTest, ResetsAMarkedMailboxAndShowsTheHelp) {
  make_mailbox(mailbox_, {"ANNA", "BEN"});
  mark_mailbox(mailbox_);
  ASSERT_FALSE(opens_alone(mailbox_));
  BoxClear boxclear(platform_, db_, bin_ + "/", where_);

  EXPECT_EQ(platform::run_main_sequence(platform_, [&] { return boxclear.main_sequence(); }),
            platform::kExitNormal);
  EXPECT_EQ(boxclear.status(), std::nullopt);
  ASSERT_EQ(waits_.count(), 2u);
  EXPECT_EQ(message(0, 5, 35), " MailBox Reset.");
  EXPECT_EQ(trimmed(waits_.text(1, 0, 0, 80)), "Page one.");
  EXPECT_FALSE(mark_set(mailbox_));
  EXPECT_TRUE(opens_alone(mailbox_));
  EXPECT_EQ(to_id_keys(mailbox_), (std::vector<std::string>{"ANNA", "BEN"}));
  EXPECT_EQ(platform_.screen().cursor_start, 1);
  EXPECT_EQ(platform_.screen().cursor_end, 8);
  EXPECT_TRUE(boxclear.tables().dbindex.empty());
  EXPECT_TRUE(boxclear.tables().aborts.empty());
  EXPECT_EQ(console_.final_output(), "");
}

TEST_P(BoxClearBackendTest, EachMissingIndexIsReportedAndTheResetGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> indexes;
    std::vector<int> missing;  // positions in the opening order
  } cases[] = {
      {"none of the six", {}, {0, 1, 2, 3, 4, 5}},
      {"no To ID", {"MailSystem", "User ID", "Surname", "From ID", "MailName"}, {5}},
      {"only From ID", {"From ID"}, {0, 1, 2, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string mailbox = fresh_mailbox();
    make_mailbox(mailbox, {}, c.indexes);
    mark_mailbox(mailbox);
    ScriptedConsole console;
    KeyWaits waits(console);
    platform::Platform platform(console);
    BoxClear boxclear(platform, db_, bin_ + "/", where_);

    EXPECT_TRUE(boxclear.main_sequence());
    ASSERT_EQ(waits.count(), c.missing.size() + 2);
    for (size_t i = 0; i < c.missing.size(); ++i) {
      int n = c.missing[i];
      // Column 10, from row 3 for the first index down to row 8 for the sixth.
      EXPECT_EQ(trimmed(waits.text(i, 3 + n + 2, 11, 30)),
                std::string(kMailboxIndexes[n].missing_message).substr(1));
    }
    EXPECT_EQ(trimmed(waits.text(c.missing.size(), 7, 36, 30)), " MailBox Reset.");
    EXPECT_FALSE(mark_set(mailbox));
  }
}

// Busy is not damaged: the program says so and ends with a status of its
// own, not as a failure.
TEST_P(BoxClearBackendTest, AMailboxBusyAtAnotherStationIsNotOpened) {
  make_mailbox(mailbox_, {"ANNA"});
  platform::RecordDatabase other(&env_);
  other.open_database_shared(dba, mailbox_, platform::access_mode::readwrite,
                             platform::deny_mode::denynone);
  other.begin_transaction(dba, platform::access_mode::readwrite);
  BoxClear boxclear(platform_, db_, bin_ + "/", where_);

  EXPECT_EQ(platform::run_main_sequence(platform_, [&] { return boxclear.main_sequence(); }),
            platform::kExitNormal);
  EXPECT_EQ(boxclear.status(), kExitMailboxInUse);
  ASSERT_EQ(waits_.count(), 1u);  // no help pages
  EXPECT_EQ(message(0, 6, 30), " Mailbox in use!");
  EXPECT_EQ(console_.final_output(), "");
  other.end_transaction(dba);  // the other station's work goes on unharmed
  other.close_database(dba);
  EXPECT_FALSE(mark_set(mailbox_));
}

TEST_F(BoxClearTest, WithoutAMailboxInTheDirectoryTheProgramFails) {
  EXPECT_EQ(run(), platform::kExitFailed);
  EXPECT_EQ(console_.events(), std::vector<Event>{kBeep});
  ASSERT_EQ(waits_.count(), 1u);
  EXPECT_THAT(console_.window_output(), HasSubstr("\n" + box_ + " mailbox not found!"));
  EXPECT_EQ(console_.final_output(), "\nProgram terminated with fail");
}

// A file that is no mailbox, or one that another station keeps busy, is
// not opened; the program fails and the file is left as it is.
TEST_F(BoxClearTest, AMailboxThatDoesNotOpenEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { write_file(path_, std::string("\x13\x37\xfe\x00garbage", 11)); }},
      {"an SQLite file of another kind",
       [&] { platform::raw_sql(path_, "CREATE TABLE t (x); INSERT INTO t VALUES (1);"); }},
      {"an empty file", [&] { write_file(path_, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    c.make();
    const std::string before = file_bytes(path_);
    ScriptedConsole console;
    KeyWaits waits(console);
    platform::Platform platform(console);
    BoxClear boxclear(platform, db_, bin_ + "/", box_);

    EXPECT_EQ(platform::run_main_sequence(platform, [&] { return boxclear.main_sequence(); }),
              platform::kExitFailed);
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(trimmed(waits.text(0, 8, 31, 30)), "Error in Mailbox!");  // row 6, column 30
    EXPECT_EQ(console.final_output(), "\nProgram terminated with fail");
    EXPECT_EQ(file_bytes(path_), before);
  }
}

// The check after the reset: keys without their records, as a damaged
// file can hold them. The mark found stays, and the records are kept.
TEST_F(BoxClearTest, ADamagedMailboxIsReportedAndNotCalledReset) {
  make_mailbox(path_, {"ANNA", "BEN"});
  platform::raw_sql(path_, "DELETE FROM records WHERE id = 1");
  mark_mailbox(path_);

  EXPECT_EQ(run(), platform::kExitNormal);
  EXPECT_EQ(boxclear_.status(), kExitMailboxDamaged);
  ASSERT_EQ(waits_.count(), 1u);
  EXPECT_EQ(message(0, 6, 30), " Mailbox damaged!");
  EXPECT_TRUE(mark_set(path_));
  EXPECT_FALSE(opens_alone(path_));
  EXPECT_TRUE(boxclear_.tables().dbindex.empty());
}

// Damage that only reading every record and key finds: boxclear reads
// before it writes, so it says "Mailbox damaged!" and leaves the file byte
// for byte as it was, with or without the mark. The changes made through
// SQL come with their checksums (only the content's rules find them); the
// bytes changed in the file do not (their checksums find them).
TEST_F(BoxClearTest, DamagedContentIsFoundBeforeAnythingIsWritten) {
  // One byte of the file changed where `text` first stands, or last: a
  // key's text stands after the records' pages, which hold it too.
  auto flip = [&](const std::string& text, size_t offset, char byte, bool last = false) {
    std::string bytes = file_bytes(path_);
    const size_t at = last ? bytes.rfind(text) : bytes.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    bytes[at + offset] = byte;
    write_file(path_, bytes);
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"a record text that is no record",
       [&] {
         platform::resummed_sql(path_, "UPDATE records SET record = 'mailbox(1)' WHERE id = 2");
       }},
      {"a record kept in a chain that is no record kind",
       [&] {
         platform::resummed_sql(path_, "UPDATE records SET chain = 'mailuser' WHERE id = 1");
       }},
      {"a key with a carriage return",
       [&] {
         platform::resummed_sql(path_, "UPDATE keys SET key = 'BE' || char(13) WHERE key = 'BEN'");
       }},
      {"one byte of a record's text flipped into no record",
       [&] { flip("mailitem(\"BEN\"", 0, '\xA1'); }},  // "¡ailitem(..."
      {"one byte of a record's text flipped, leaving a record",
       [&] { flip("mailitem(\"BEN\",\"BEN\",\"subject\"", 20, 'S'); }},  // "Subject"
      {"a key changed in the file", [&] { flip("ANNA", 3, 'E', true); }},
  };
  for (const Case& c : cases) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (marked ? ", marked" : ""));
      std::filesystem::remove(path_);
      make_mailbox(path_, {"ANNA", "BEN"});
      if (marked) mark_mailbox(path_);
      c.damage();
      const std::string before = file_bytes(path_);
      ScriptedConsole console;
      KeyWaits waits(console);
      platform::Platform platform(console);
      platform::RecordDatabase db(&env_);
      BoxClear boxclear(platform, db, bin_ + "/", box_);

      EXPECT_EQ(platform::run_main_sequence(platform, [&] { return boxclear.main_sequence(); }),
                platform::kExitNormal);
      EXPECT_EQ(boxclear.status(), kExitMailboxDamaged);
      ASSERT_EQ(waits.count(), 1u);
      EXPECT_EQ(trimmed(waits.text(0, 8, 31, 30)), " Mailbox damaged!");
      EXPECT_TRUE(file_bytes(path_) == before) << "the file was written to";
      EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
    }
  }
}

TEST_F(BoxClearTest, WithoutLockingTheMailboxIsResetAlone) {
  make_mailbox(path_, {"ANNA"});
  mark_mailbox(path_);
  env_.fail_locks_with(EINVAL);

  EXPECT_EQ(run(), platform::kExitNormal);
  ASSERT_EQ(waits_.count(), 2u);
  EXPECT_EQ(message(0, 5, 35), " MailBox Reset.");
  env_.fail_locks_with(0);
  EXPECT_TRUE(opens_alone(path_));
}

TEST_F(BoxClearTest, AFullDiskStopsTheResetAndLosesNothing) {
  make_mailbox(path_, {"ANNA", "BEN"});
  mark_mailbox(path_);
  env_.set_disk_full(true);

  EXPECT_EQ(run(), platform::kExitError);
  EXPECT_THAT(console_.final_output(), HasSubstr("error 1112"));
  env_.set_disk_full(false);
  EXPECT_TRUE(mark_set(path_));
  EXPECT_EQ(to_id_keys(path_), (std::vector<std::string>{"ANNA", "BEN"}));

  // Once there is room again, the reset goes through.
  ScriptedConsole console;
  KeyWaits waits(console);
  platform::Platform platform(console);
  platform::RecordDatabase db(&env_);
  BoxClear again(platform, db, bin_ + "/", box_);
  EXPECT_TRUE(again.main_sequence());
  EXPECT_TRUE(opens_alone(path_));
}

TEST_F(BoxClearTest, HelpPages) {
  struct Case {
    const char* name;
    std::string text;
    // What the pages' window shows in its first rows at each key wait.
    std::vector<std::vector<std::string>> shown;
  } cases[] = {
      {"no form feed: one page", "one\ntwo\n", {{"one", "two", ""}}},
      {"a form feed at the very end is shown with the page", "one\ntwo\f", {{"one", "two\x0C"}}},
      {"pages go on where the last one ended",
       "one\n\f\ntwo\n\f\nthree",
       {{"one", ""}, {"one", "two", ""}, {"one", "two", "three"}}},
      {"the character after a form feed is dropped", "one\fXtwo", {{"one"}, {"onetwo"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_help(c.text);
    ScriptedConsole console;
    KeyWaits waits(console);
    platform::Platform platform(console);
    BoxClear boxclear(platform, db_, bin_ + "/", box_);

    EXPECT_TRUE(boxclear.help_pages("boxclear.hlp"));
    ASSERT_EQ(waits.count(), c.shown.size());
    for (size_t i = 0; i < c.shown.size(); ++i) {
      for (size_t row = 0; row < c.shown[i].size(); ++row) {
        EXPECT_EQ(trimmed(waits.text(i, static_cast<int>(row), 0, 80)), c.shown[i][row])
            << "wait " << i << " row " << row;
      }
      // The key bar on the last row, black on white, four tabs in.
      EXPECT_EQ(trimmed(waits.text(i, 24, 0, 80)), std::string(32, ' ') + "Press any key");
      EXPECT_EQ(waits.screen(i).at(24, 0).attr, 0xF0);
      EXPECT_EQ(waits.screen(i).at(0, 0).attr, 0x07);
      EXPECT_FALSE(waits.screen(i).cursor_visible);
    }
    EXPECT_EQ(platform.current_window(), 0);
    EXPECT_TRUE(platform.cursor_shown());
  }
}

TEST_F(BoxClearTest, HelpFromItsOwnFolderFirstThenFromTheInstalledDataFolder) {
  // As installed: dir/bin/boxclear and dir/share/textforms/boxclear.hlp.
  const std::string installed = platform::installed_data_folder(bin_ + "/");
  std::filesystem::create_directories(installed);
  write_file(installed + "boxclear.hlp", "Installed page.\n");
  struct Case {
    const char* name;
    bool beside_program;
    const char* shown;
  } cases[] = {
      {"beside the program", true, "Page one."},
      {"installed", false, "Installed page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.beside_program) {
      write_help("Page one.\n");
    } else {
      std::filesystem::remove(bin_ + "/boxclear.hlp");
    }
    ScriptedConsole console;
    KeyWaits waits(console);
    platform::Platform platform(console);
    BoxClear boxclear(platform, db_, bin_ + "/", box_);
    EXPECT_TRUE(boxclear.help_pages("boxclear.hlp"));
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(trimmed(waits.text(0, 0, 0, 80)), c.shown);
  }
}

TEST_F(BoxClearTest, AMissingHelpFileEndsTheProgramAfterTheReset) {
  make_mailbox(path_, {"ANNA"});
  mark_mailbox(path_);
  std::filesystem::remove(bin_ + "/boxclear.hlp");

  EXPECT_EQ(run(), platform::kExitFailed);
  ASSERT_EQ(waits_.count(), 2u);
  EXPECT_EQ(message(0, 5, 35), " MailBox Reset.");
  EXPECT_EQ(message(1, 2, 3), " boxclear.hlp missing!");
  EXPECT_EQ(console_.events(), std::vector<Event>{kBeep});
  EXPECT_TRUE(opens_alone(path_));  // the reset itself went through
}

}  // namespace
}  // namespace mailbox
