#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/db/record_database.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using test_support::built_program;
using test_support::ProgramResult;
using test_support::ProgramRun;
using test_support::run_program;
using test_support::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr database_id dba = database_id::dba;

// Hands back the result unjudged, for commands whose status is neither plain success nor a usage
// or file error, such as a check that has findings.
ProgramResult mbxtool(const std::vector<std::string>& args) { return run_program("mbxtool", args); }

// Splits at '\n' and drops it. A final newline adds no empty entry, so "a\nb\n" and "a\nb" both
// give two lines and empty text gives none; a '\r' before the newline stays in the line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) result.push_back(text.substr(start));
  return result;
}

class MbxtoolTest : public ::testing::Test {
 protected:
  // Runs a command that must succeed; its standard output.
  std::string ok(const std::vector<std::string>& args) {
    // The checks are EXPECT and not ASSERT because the fatal form can't be used in a function that
    // returns a value. A failed command therefore doesn't end the test; the caller goes on with
    // whatever was printed.
    ProgramResult r = mbxtool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }

  // Expects an error: status 2, one line on standard error, none on output.
  std::string fails(const std::vector<std::string>& args) {
    ProgramResult r = mbxtool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    // lines() also counts a last line that lacks its newline, so the newline needs a check of its
    // own.
    EXPECT_EQ(r.err.back(), '\n');
    return r.err;
  }

  // Must stay ahead of path_, whose initialiser uses it: members are initialised in the order they
  // are declared.
  TempDir dir_;
  // Only a name at first; a test that needs the mailbox has to run create on it.
  std::string path_ = dir_ / "mail.mbx";
};

// Cases every back end must pass: `name_` is a file or a server mailbox.
class MbxtoolBackendTest : public MbxtoolTest, public ::testing::WithParamInterface<Backend> {
 protected:
  // server_ stays null for the file back end, and that is what picks between the URI and path_.
  // path_ is ready by now because the base class is constructed first.
  MbxtoolBackendTest() {
    if (GetParam() == Backend::server) server_ = std::make_unique<test_support::TestDatabase>();
    name_ = server_ ? server_->uri() : path_;
  }

  // Owned by the fixture, so the database lasts as long as the test that uses its URI in name_.
  std::unique_ptr<test_support::TestDatabase> server_;
  std::string name_;
};

// Each TEST_P below runs once per value; backend_name makes the part of the test's name that tells
// the two runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, MbxtoolBackendTest,
                         ::testing::Values(Backend::file, Backend::server), backend_name);

TEST_F(MbxtoolTest, CreateMakesTheSixIndexesOrThoseNamed) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> index_lines;
  };
  // The second case names its indexes in another order than the default set has them, which shows
  // that the order of the options is kept.
  const Case cases[] = {
      {{},
       {"index \"MailSystem\": 0 keys", "index \"User ID\": 0 keys", "index \"Surname\": 0 keys",
        "index \"From ID\": 0 keys", "index \"MailName\": 0 keys", "index \"To ID\": 0 keys"}},
      {{"--index", "To ID", "--index", "Surname"},
       {"index \"To ID\": 0 keys", "index \"Surname\": 0 keys"}},
      {{"--no-indexes"}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new file for each case, since create refuses one that exists. The first, m0.mbx, serves
    // below to show that refusal.
    std::string file = dir_ / ("m" + std::to_string(n++) + ".mbx");
    std::vector<std::string> args = {"create", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(ok(args), "");
    // The whole output is compared: the mark, the indexes in order of creation, then the three
    // kinds. A line too many or out of place fails the test.
    std::vector<std::string> expected = {"update mark: clear"};
    expected.insert(expected.end(), c.index_lines.begin(), c.index_lines.end());
    for (const char* kind : {"mailsys", "mailuser", "mailitem"}) {
      expected.push_back(std::string(kind) + ": 0 records");
    }
    EXPECT_EQ(lines(ok({"info", file})), expected);
    EXPECT_EQ(ok({"check", file}), "ok\n");
  }
  EXPECT_THAT(fails({"create", dir_ / "m0.mbx"}), HasSubstr("file exists (error 7080)"));
  EXPECT_THAT(fails({"create", dir_ / "dup.mbx", "--index", "A", "--index", "A"}),
              HasSubstr("error 1323"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "dup.mbx"));  // no half-made mailbox
}

TEST_P(MbxtoolBackendTest, AddStoresTheRecordAndItsKeys) {
  ok({"create", name_});
  ok({"add", name_, "mailitem( \"m2\" ,\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897",
      "From ID=B100"});
  ok({"add", name_, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=B100", "To ID=R897"});
  ok({"add", name_, "mailsys(\"a\",\"b\",\"c\",1,-2,3,[\"x\",\"y\"])", "MailSystem=sys"});
  ok({"add", name_, "mailuser(\"Müller\",\"\",\"\",\"\",\"\",\"\",\"\",5,\"\")", "Surname=Müller",
      "User ID=key=with=equals"});
  EXPECT_EQ(ok({"keys", name_, "To ID"}), "B100\nR897\nR897\n");
  EXPECT_EQ(ok({"keys", name_, "Surname"}), "Müller\n");
  EXPECT_EQ(ok({"keys", name_, "User ID"}), "key=with=equals\n");
  std::vector<std::string> info = {"update mark: clear",       "index \"MailSystem\": 1 key",
                                   "index \"User ID\": 1 key", "index \"Surname\": 1 key",
                                   "index \"From ID\": 1 key", "index \"MailName\": 0 keys",
                                   "index \"To ID\": 3 keys",  "mailsys: 1 record",
                                   "mailuser: 1 record",       "mailitem: 2 records"};
  if (server_) info.push_back("schema: \"mailbox\" (the default)");  // a server's alone
  EXPECT_EQ(lines(ok({"info", name_})), info);
  EXPECT_EQ(ok({"check", name_}), "ok\n");

  // Stored in code page 437 and in the record text the writer writes.
  RecordDatabase db;
  db.open_database(dba, name_, place::in_file);
  index_id surname = db.open_index(dba, "Surname");
  ASSERT_TRUE(db.find_key(dba, surname, "M\x81ller"));
  EXPECT_EQ(db.get_record(dba, db.current_key(dba, surname)->record),
            "mailuser(\"M\x81ller\",\"\",\"\",\"\",\"\",\"\",\"\",5,\"\")");
  index_id to = db.open_index(dba, "To ID");
  ASSERT_TRUE(db.find_key(dba, to, "R897"));
  EXPECT_EQ(db.get_record(dba, db.current_key(dba, to)->record),
            "mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\")");
  db.close_database(dba);
}

TEST_P(MbxtoolBackendTest, AFailedAddStoresNothing) {
  ok({"create", name_});
  ok({"add", name_, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897"});
  // Taken after one good add, so that both record and key counts are above zero. Every case below
  // must leave exactly this text, which lets them all share one mailbox.
  const std::string before = ok({"info", name_});
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string item = "mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\")";
  // The first five records fail in turn by an unknown kind, missing fields, a string in place of
  // the number, an unclosed list and text after the end. The rest pair a good record with bad key
  // arguments. In the "Nope" case a valid key comes first, so neither the record nor that key may
  // remain. 日本 is valid UTF-8 without a place in code page 437, while \xff is not UTF-8 at all;
  // both get the same message.
  const Case cases[] = {
      {{"mailbox(\"m2\")"}, "not a mailsys, mailuser or mailitem record"},
      {{"mailitem(\"m2\",\"a\")"}, "not a mailsys, mailuser or mailitem record"},
      {{"mailuser(\"a\",\"\",\"\",\"\",\"\",\"\",\"\",\"5\",\"\")"}, "not a mailsys"},
      {{"mailsys(\"a\",\"b\",\"c\",1,2,3,[\"x\")"}, "not a mailsys"},
      {{"mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\") trailing"}, "not a mailsys"},
      {{item, "To ID=R1", "Nope=x"}, "no index of that name (error 1321)"},
      {{item, "To ID"}, "usage: mbxtool add FILE RECORD [INDEX=KEY]..."},
      {{item, "To ID=日本"}, "not a text of code page 437"},
      {{item, "To ID=\xff"}, "not a text of code page 437"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"add", name_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    EXPECT_THAT(fails(args), HasSubstr(c.message));
    EXPECT_EQ(ok({"info", name_}), before);  // nor is the mark left set
  }
}

TEST_F(MbxtoolTest, InfoAsJsonForScripts) {
  // The same facts as the prose: the mark, keys per index in the mailbox's
  // order, records per kind; names in UTF-8 with JSON's escapes.
  ok({"create", path_, "--index", "To ID", "--index", "Say \"hi\" \\ Müller"});
  ok({"add", path_, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897"});
  EXPECT_EQ(ok({"info", path_, "--json"}),
            "{\"update_mark\": false, \"index_keys\": {\"To ID\": 1, "
            "\"Say \\\"hi\\\" \\\\ Müller\": 0}, \"records\": {\"mailsys\": 0, "
            "\"mailuser\": 0, \"mailitem\": 1}}\n");
  // info still succeeds with the mark set, so a script can ask for the mark without repairing the
  // mailbox.
  ok({"mark", path_});
  EXPECT_THAT(ok({"info", path_, "--json"}), StartsWith("{\"update_mark\": true, "));
  EXPECT_THAT(fails({"info", path_, "--xml"}), StartsWith("mbxtool: usage: mbxtool info"));
}

// A new mailbox has nothing to upgrade: a file has its checksums from the
// start, a server keeps its own; and it is checked, unchanged, all the same.
TEST_P(MbxtoolBackendTest, ANewMailboxHasNothingToUpgrade) {
  ok({"create", name_});
  ok({"add", name_, "mailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\")", "To ID=B100"});
  EXPECT_EQ(ok({"upgrade", name_}),
            server_ ? "nothing to do: a server mailbox keeps checksums of its own\n"
                    : "nothing to do: the mailbox has its checksums already\n");
  EXPECT_EQ(ok({"check", name_}), "ok\n");
  EXPECT_EQ(fails({"upgrade", dir_ / "none.mbx"}),
            "mbxtool: " + (dir_ / "none.mbx") + ": file not found (error 7002)\n");
}

TEST_P(MbxtoolBackendTest, MarkLeavesTheFileAsAnInterruptedChangeDoes) {
  ok({"create", name_});
  ok({"mark", name_});
  EXPECT_THAT(ok({"info", name_}), StartsWith("update mark: set\n"));
  EXPECT_EQ(ok({"check", name_}), "ok\n");  // the records are sound all the same
  RecordDatabase db;
  // A plain open refuses a marked mailbox. Only the repairing open gets in, and after its close
  // the mark is clear.
  EXPECT_EQ(raised([&] { db.open_database(dba, name_, place::in_file); }), kDbUpdateMarkSet);
  db.open_database_repair(dba, name_, place::in_file);
  db.close_database(dba);
  EXPECT_THAT(ok({"info", name_}), StartsWith("update mark: clear\n"));
}

TEST_F(MbxtoolTest, CheckReportsKeysWithoutRecordsAndRefusesOtherFiles) {
  ok({"create", path_});
  ok({"add", path_, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897"});
  // Removes the record without the tool's knowledge and leaves its key behind, so R897 now points
  // to record 1, which is gone.
  raw_sql(path_, "DELETE FROM records");
  // Neither ok() nor fails() fits here: findings give status 1 and go to standard output, while
  // errors give status 2 and go to standard error.
  ProgramResult r = mbxtool({"check", path_});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "key \"R897\" of index \"To ID\" refers to missing record 1\n");

  // Damage that SQLite finds, and a second name: findings too.
  for (int i = 0; i < 30; ++i) {
    ok({"add", path_, "mailitem(\"m\",\"" + std::string(400, 'x') + "\",\"\",\"\",\"\",\"\")",
        "To ID=U" + std::to_string(i)});
  }
  const std::string truncated = dir_ / "truncated.mbx";
  std::filesystem::copy_file(path_, truncated);
  std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
  r = mbxtool({"check", truncated});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_THAT(r.out, HasSubstr("database file damaged (error 1340)"));
  std::filesystem::create_hard_link(path_, dir_ / "second.mbx");
  // Both names lead to the same file, so check must report the link whichever of them it is given.
  for (const std::string& name : {path_, dir_ / "second.mbx"}) {
    r = mbxtool({"check", name});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.out, HasSubstr("more than one name (hard links)"));
    EXPECT_THAT(r.out, HasSubstr("copy it to a new file and move that over every name"));
  }
  // Leaves path_ with a single name again for the keys command at the end.
  std::filesystem::remove(dir_ / "second.mbx");

  dir_.write("text.mbx", "not a mailbox\n");
  for (const char* command : {"check", "info", "mark"}) {
    EXPECT_THAT(fails({command, dir_ / "text.mbx"}), HasSubstr("not a database file (error 1326)"));
    EXPECT_THAT(fails({command, dir_ / "none.mbx"}), HasSubstr("file not found (error 7002)"));
  }
  EXPECT_THAT(fails({"keys", path_, "Nope"}), HasSubstr("no index of that name (error 1321)"));
}

// check reads every record with the mailbox's vocabulary and every key,
// each against its checksum: the first bad one by kind and place in export
// order, status 1, and the file as it was. The changes made through SQL
// come with their checksums, as a program that knows the format would
// write them; those made in the file's bytes do not.
TEST_F(MbxtoolTest, CheckReadsEveryRecordAndKey) {
  // One byte of the file changed where `text` stands.
  auto flip = [&](const std::string& text, size_t offset, char byte) {
    std::string bytes = dir_.read("mail.mbx");
    const size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(bytes.find(text, at + 1), std::string::npos) << text;
    bytes[at + offset] = byte;
    dir_.write("mail.mbx", bytes);
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string finding;
  } cases[] = {
      {"a record text that is no record",
       [&] { resummed_sql(path_, "UPDATE records SET record = 'mailbox(1)' WHERE id = 2"); },
       "record 2 in export order (mailuser) is not a mailuser record: mailbox(1)\n"},
      {"a record of one kind kept as another",
       [&] { resummed_sql(path_, "UPDATE records SET chain = 'mailuser' WHERE id = 3"); },
       "record 3 in export order (mailuser) is not a mailuser record: "
       "mailitem(\"m2\",\"b\",\"\",\"\",\"\",\"\")\n"},
      {"a chain of no record kind",
       [&] { resummed_sql(path_, "UPDATE records SET chain = 'mailbag' WHERE id = 1"); },
       "record 1 in export order is kept as \"mailbag\", which is no mailbox record kind\n"},
      {"a key with a carriage return",
       [&] {
         resummed_sql(path_, "UPDATE keys SET key = 'R8' || char(13) || '97' WHERE key = 'R897'");
       },
       "key 2 of index \"To ID\" (of record 3) holds a carriage return, which no key can hold\n"},
      {"one byte of a record's text flipped into no record",
       [&] { flip("mailitem(\"m2\"", 0, '\xA1'); },
       "record 3 in export order (mailitem) does not match its checksum (error 1329)\n"},
      {"one byte of a record's text flipped, leaving a record",
       [&] { flip("mailitem(\"m2\"", 11, '3'); },
       "record 3 in export order (mailitem) does not match its checksum (error 1329)\n"},
      {"one byte of a key flipped", [&] { flip("R897", 3, '8'); },
       "key \"R898\" of index \"To ID\" (of record 3) does not match its checksum (error 1329)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    ok({"create", path_});
    ok({"add", path_, "mailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\")", "To ID=B100"});
    ok({"add", path_, "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",-5,\"\")"});
    ok({"add", path_, "mailitem(\"m2\",\"b\",\"\",\"\",\"\",\"\")", "To ID=R897"});
    ASSERT_EQ(ok({"check", path_}), "ok\n");
    c.damage();
    const std::string before = dir_.read("mail.mbx");
    ProgramResult r = mbxtool({"check", path_});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.out, StartsWith(c.finding));
    EXPECT_TRUE(dir_.read("mail.mbx") == before);
  }
}

// A mailbox made before mailboxes kept checksums is read, changed and
// checked as before; upgrade gives it its checksums once, and from then on
// a changed byte is found. A new mailbox has them from the start.
TEST_F(MbxtoolTest, UpgradeGivesAMailboxMadeWithoutChecksumsItsChecksumsOnce) {
  ok({"create", path_});
  ok({"add", path_, "mailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\")", "To ID=B100"});
  drop_checksums(path_);
  ok({"add", path_, "mailitem(\"m2\",\"b\",\"\",\"\",\"\",\"\")", "To ID=R897", "From ID=B100"});
  EXPECT_EQ(ok({"check", path_}), "ok\n");
  const std::string exported = ok({"export", path_});

  EXPECT_EQ(ok({"upgrade", path_}), "upgraded: checksums given to 2 records and 3 keys\n");
  const std::string upgraded = dir_.read("mail.mbx");
  EXPECT_EQ(ok({"upgrade", path_}), "nothing to do: the mailbox has its checksums already\n");
  EXPECT_TRUE(dir_.read("mail.mbx") == upgraded) << "a second upgrade wrote to the file";
  EXPECT_EQ(ok({"check", path_}), "ok\n");
  EXPECT_EQ(ok({"export", path_}), exported);

  std::string bytes = upgraded;
  const size_t at = bytes.find("mailitem(\"m2\"");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 11] = '3';  // m2 -> m3, still a mailitem record
  dir_.write("mail.mbx", bytes);
  ProgramResult r = mbxtool({"check", path_});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "record 2 in export order (mailitem) does not match its checksum (error 1329)\n");

  ok({"create", dir_ / "new.mbx"});
  EXPECT_EQ(ok({"upgrade", dir_ / "new.mbx"}),
            "nothing to do: the mailbox has its checksums already\n");
}

// An upgrade that cannot be made whole makes none: a damaged mailbox and
// one the user may not write are left byte for byte as they were.
TEST_F(MbxtoolTest, AnUpgradeThatCannotBeMadeWholeChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> command;
    int status;
    std::string says;
  } cases[] = {
      {"a record text that is no record",
       [&] { raw_sql(path_, "UPDATE records SET record = 'mailbox(1)' WHERE id = 2"); },
       {built_program("mbxtool"), "upgrade", path_},
       1,
       "record 2 in export order (mailitem) is not a mailitem record: mailbox(1)\n"
       "not upgraded: the mailbox is damaged\n"},
      {"keys without their records",
       [&] { raw_sql(path_, "DELETE FROM records WHERE id = 1"); },
       {built_program("mbxtool"), "upgrade", path_},
       1,
       "key \"B100\" of index \"To ID\" refers to missing record 1\n"
       "not upgraded: the mailbox is damaged\n"},
      // As root, the file is another user's: root writes any file.
      {"a mailbox the user may only read",
       [&] {
         ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
         ASSERT_EQ(chmod(path_.c_str(), geteuid() == 0 ? 0644 : 0444), 0);
       },
       geteuid() == 0 ? std::vector<std::string>{"/usr/sbin/runuser", "-u", "nobody", "--",
                                                 built_program("mbxtool"), "upgrade", path_}
                      : std::vector<std::string>{built_program("mbxtool"), "upgrade", path_},
       2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    ok({"create", path_});
    ok({"add", path_, "mailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\")", "To ID=B100"});
    ok({"add", path_, "mailitem(\"m2\",\"b\",\"\",\"\",\"\",\"\")", "To ID=R897"});
    drop_checksums(path_);
    c.prepare();
    const std::string before = dir_.read("mail.mbx");
    ProgramResult r = run_program(c.command[0], {c.command.begin() + 1, c.command.end()});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.says);
    if (c.status == 2) {
      EXPECT_THAT(r.err, HasSubstr("mbxtool: " + path_ + ": "));
    }
    EXPECT_TRUE(dir_.read("mail.mbx") == before) << "the file was written to";
    EXPECT_FALSE(dir_.exists("mail.mbx-journal"));
    chmod(path_.c_str(), 0644);
  }
}

// export, then import into a new file, then export again: the same bytes.
// Every index (empty ones too), several keys per record and several records
// per key, each kind's order; the update mark is not carried over.
TEST_F(MbxtoolTest, ExportAndImportKeepEverythingButTheMark) {
  ok({"create", path_, "--index", "To ID", "--index", "Empty", "--index", "From ID"});
  ok({"add", path_, "mailitem(\"m1\",\"a \\\"q\\\" \\\\ b\",\"\",\"\",\"\",\"\")", "To ID=R897",
      "To ID=B100", "From ID=Müller \"x\""});
  ok({"add", path_, "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",-5,\"\")"});
  ok({"add", path_, "mailitem(\"m2\",\"line\\nbreak\",\"\",\"\",\"\",\"\")", "To ID=R897"});
  ok({"add", path_, "mailsys(\"s\",\"\",\"\",1,2,3,[\"x\",\"y\"])", "From ID=R897"});
  ok({"mark", path_});
  const std::string exported = ok({"export", path_});
  EXPECT_EQ(exported,
            "index(\"To ID\")\r\n"
            "index(\"Empty\")\r\n"
            "index(\"From ID\")\r\n"
            "mailitem(\"m1\",\"a \\\"q\\\" \\\\ b\",\"\",\"\",\"\",\"\") \"To ID\"=\"B100\" "
            "\"To ID\"=\"R897\" \"From ID\"=\"M\x81ller \\\"x\\\"\"\r\n"
            "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",-5,\"\")\r\n"
            "mailitem(\"m2\",\"line\\nbreak\",\"\",\"\",\"\",\"\") \"To ID\"=\"R897\"\r\n"
            "mailsys(\"s\",\"\",\"\",1,2,3,[\"x\",\"y\"]) \"From ID\"=\"R897\"\r\n"
            "end(4,5)\r\n");
  dir_.write("export.txt", exported);

  const std::string copy = dir_ / "copy.mbx";
  ProgramResult r = run_program("mbxtool", {"import", copy}, "", test_support::ErrorOutput::kApart,
                                dir_ / "export.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");  // no progress line without a terminal
  EXPECT_EQ(ok({"export", copy}), exported);
  EXPECT_THAT(ok({"info", copy}), StartsWith("update mark: clear\n"));
  EXPECT_EQ(ok({"keys", copy, "To ID"}), "B100\nR897\nR897\n");
  EXPECT_EQ(ok({"check", copy}), "ok\n");

  // Into an existing mailbox only while it holds no records.
  r = run_program("mbxtool", {"import", copy}, "", test_support::ErrorOutput::kApart,
                  dir_ / "export.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("holds records already"));
  EXPECT_EQ(ok({"export", copy}), exported);
  const std::string empty = dir_ / "empty.mbx";
  ok({"create", empty, "--index", "Empty"});
  r = run_program("mbxtool", {"import", empty}, "", test_support::ErrorOutput::kApart,
                  dir_ / "export.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ok({"export", empty}),
            "index(\"Empty\")\r\nindex(\"To ID\")\r\nindex(\"From ID\")\r\n" +
                exported.substr(exported.find("mailitem")));
}

// A bad line stops the import with its number; nothing is stored, and a
// mailbox the import created goes again.
TEST_F(MbxtoolTest, ABadLineStopsTheImportAndStoresNothing) {
  const std::string good =
      "index(\"To ID\")\r\nmailitem(\"a\",\"\",\"\",\"\",\"\",\"\") \"To ID\"=\"A\"\r\n";
  struct Case {
    std::string bad_line;
    std::string message;
  };
  const Case cases[] = {
      {"mailbox(\"x\")",
       "line 3: not an index line, a mailsys, mailuser or mailitem record or the end line"},
      {"mailitem(\"a\",\"\")", "line 3: not an index line"},
      {"mailitem(\"b\",\"\",\"\",\"\",\"\",\"\") \"To ID\"", "line 3: keys must be given as"},
      {"mailitem(\"b\",\"\",\"\",\"\",\"\",\"\") To=\"A\"", "line 3: keys must be given as"},
      {"mailitem(\"b\",\"\",\"\",\"\",\"\",\"\") \"Nope\"=\"A\"",
       "line 3: no index line names \"Nope\""},
      {"index(\"To ID\")", "line 3: index \"To ID\" named twice"},
      {"index(\"X\") \"To ID\"=\"A\"", "line 3: text after the index line"},
      {"mailitem(\"b\",\"\",\"\",\"\",\"\",\"\") \"To ID\"=\"A\rB\"",
       "line 3: a key or index name holds a carriage return"},
      {"end(1,1)", "line 4: text after the end line"},
      {"end(1,1", "line 3: not an index line"},
      {"end(-1,1)", "line 3: not an index line"},
  };
  ok({"create", path_, "--index", "To ID"});
  const std::string before = ok({"export", path_});
  const std::string created = dir_ / "new.mbx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad_line);
    dir_.write("in.txt", good + c.bad_line + "\r\n" + good.substr(good.find("mailitem")));
    for (const std::string& file : {path_, created}) {
      ProgramResult r = run_program("mbxtool", {"import", file}, "",
                                    test_support::ErrorOutput::kApart, dir_ / "in.txt");
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.err, HasSubstr(c.message));
      EXPECT_THAT(r.err, HasSubstr("nothing imported"));
    }
    EXPECT_EQ(ok({"export", path_}), before);
    EXPECT_FALSE(std::filesystem::exists(created));
    EXPECT_FALSE(marked(path_));
  }
}

// Every part of an export short of the whole is refused: cut at each line
// end, or inside a line, or with an end line that does not count what
// stands before it. Nothing is stored, no file is made, and a mailbox that
// was there keeps every byte.
TEST_F(MbxtoolTest, AnExportCutShortIsRefused) {
  const std::string source = dir_ / "source.mbx";
  ok({"create", source, "--index", "To ID", "--index", "From ID"});
  ok({"add", source, "mailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\")", "To ID=R897", "From ID=B100"});
  ok({"add", source, "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",-5,\"\")"});
  ok({"add", source, "mailitem(\"m2\",\"b\",\"\",\"\",\"\",\"\")", "To ID=R897"});
  const std::string exported = ok({"export", source});
  ASSERT_THAT(exported, ::testing::EndsWith("\r\nend(3,3)\r\n"));

  ok({"create", path_, "--index", "To ID"});
  const std::string empty_bytes = dir_.read("mail.mbx");
  const std::string created = dir_ / "new.mbx";
  auto refused = [&](const std::string& text, const std::string& message) {
    dir_.write("in.txt", text);
    for (const std::string& file : {path_, created}) {
      ProgramResult r = run_program("mbxtool", {"import", file}, "",
                                    test_support::ErrorOutput::kApart, dir_ / "in.txt");
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.err, HasSubstr(message));
      EXPECT_THAT(r.err, HasSubstr("nothing imported"));
    }
    EXPECT_TRUE(dir_.read("mail.mbx") == empty_bytes);  // not printed: a binary file
    EXPECT_FALSE(std::filesystem::exists(created));
  };
  // A cut at a line end lacks the end line; one inside a line leaves a line
  // that is no export's, or a shorter record line (its keys cut away) that
  // still lacks the end line. (Only the last line's CR LF may go: all
  // is there then.)
  for (size_t cut = 0; cut + 2 < exported.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    const std::string part = exported.substr(0, cut);
    if (cut == 0 || part.back() == '\n') {
      refused(part, "the export ends without its end line");
    } else {
      refused(part, "");
    }
  }
  // The whole export with its end line miscounted, or a line left out.
  const std::string body = exported.substr(0, exported.rfind("end("));
  refused(body + "end(3,2)\r\n",
          "line 6: the end line counts 3 records and 2 keys, but the "
          "export holds 3 records and 3 keys");
  refused(body + "end(4,3)\r\n", "line 6: the end line counts 4 records");
  const std::string second_record = body.substr(body.find("mailuser"));
  refused(body.substr(0, body.find("mailuser")) +
              second_record.substr(second_record.find('\n') + 1) + "end(3,3)\r\n",
          "line 5: the end line counts 3 records and 3 keys, but the export holds 2 records");
  // Blank lines after the end line are passed over, as everywhere.
  dir_.write("in.txt", exported + "\r\n\r\n");
  ProgramResult r = run_program("mbxtool", {"import", created}, "",
                                test_support::ErrorOutput::kApart, dir_ / "in.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ok({"export", created}), exported);
}

// An export made before the end line existed is taken with --no-end-line,
// and a warning; an export with the end line is held to it still.
TEST_F(MbxtoolTest, NoEndLineTakesAnOldExportWithAWarning) {
  const std::string old_export =
      "index(\"To ID\")\r\nmailitem(\"m1\",\"a\",\"\",\"\",\"\",\"\") \"To ID\"=\"R897\"\r\n";
  dir_.write("old.txt", old_export);
  ProgramResult r = run_program("mbxtool", {"import", path_, "--no-end-line"}, "",
                                test_support::ErrorOutput::kApart, dir_ / "old.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "mbxtool: warning: the export has no end line, so it cannot be told from one cut "
            "short; 1 records imported\n");
  EXPECT_EQ(ok({"export", path_}), old_export + "end(1,1)\r\n");

  dir_.write("bad.txt", old_export + "end(2,1)\r\n");
  const std::string other = dir_ / "other.mbx";
  r = run_program("mbxtool", {"import", other, "--no-end-line"}, "",
                  test_support::ErrorOutput::kApart, dir_ / "bad.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("line 3: the end line counts 2 records"));
  EXPECT_FALSE(std::filesystem::exists(other));
}

// A write error on standard output stops the export with a line that says
// so; a full disk, as /dev/full is.
TEST_F(MbxtoolTest, AnExportThatCannotBeWrittenFailsWithAMessage) {
  // More than a pipe or a stream buffer holds, so that the error comes
  // while records are still being written.
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += "mailitem(\"m" + std::to_string(i) + "\",\"" + std::string(100, 'x') +
            "\",\"\",\"\",\"\",\"\")\r\n";
  }
  dir_.write("in.txt", text + "end(2000,0)\r\n");
  ASSERT_EQ(run_program("mbxtool", {"import", path_}, "", test_support::ErrorOutput::kApart,
                        dir_ / "in.txt")
                .status,
            0);
  ProgramResult r = run_program("/bin/sh", {"-c", "exec \"$0\" export \"$1\" >/dev/full",
                                            test_support::built_program("mbxtool"), path_});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("standard output could not be written; export stopped"));
}

// A carriage return in a key would come back from an export as a blank
// (and could merge two keys): add and import refuse it.
TEST_F(MbxtoolTest, AKeyWithACarriageReturnIsRefused) {
  ok({"create", path_});
  const std::string before = dir_.read("mail.mbx");
  EXPECT_THAT(fails({"add", path_, "mailitem(\"m\",\"\",\"\",\"\",\"\",\"\")", "To ID=R8\r97"}),
              HasSubstr("a key cannot hold a carriage return (CR)"));
  EXPECT_TRUE(dir_.read("mail.mbx") == before);
}

// A name past SQLite's path limit, once made absolute, is refused as too
// long (not as missing); one at the limit works.
TEST_F(MbxtoolTest, ANameTooLongForTheDatabaseEngineSaysSo) {
  std::string folder = dir_.path();
  while (folder.size() < 440) folder += "/" + std::string(40, 'f');
  std::filesystem::create_directories(folder);
  auto named = [&](size_t length) {
    return folder + "/" + std::string(length - folder.size() - 5, 'm') + ".mbx";
  };
  ok({"create", named(504)});
  EXPECT_EQ(ok({"check", named(504)}), "ok\n");
  for (const char* command : {"create", "check", "info"}) {
    SCOPED_TRACE(command);
    EXPECT_THAT(fails({command, named(505)}), HasSubstr("name too long (error 1328)"));
  }
  EXPECT_FALSE(std::filesystem::exists(named(505)));
}

TEST_F(MbxtoolTest, UsageErrorsTakeOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frob", path_},
      {"info"},
      {"info", path_, "extra"},
      {"info", path_, "--json", "extra"},
      {"keys", path_},
      {"add", path_},
      {"create", path_, "--index"},
      {"create", path_, "--index", "A", "--no-indexes"},
      {"create", path_, "--frob"},
      {"hold", path_},
      {"hold", path_, "soon"},
      {"hold", path_, "-1"},
      {"hold", path_, "1", "--write"},
      {"export"},
      {"import", path_, "extra"},
      {"import", path_, "--no-end-line", "extra"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0] + " ... " + args.back());
    EXPECT_THAT(fails(args), StartsWith("mbxtool: usage: mbxtool "));
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_P(MbxtoolBackendTest, HoldKeepsOtherStationsOutUntilItEnds) {
  ok({"create", name_});
  StandInStorageEnv env;
  env.set_lock_retry({milliseconds(10), milliseconds(100)});
  RecordDatabase station(&env);
  station.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  auto transaction = [&](access_mode mode) {
    return raised([&] {
      station.begin_transaction(dba, mode);
      station.end_transaction(dba);
    });
  };

  {
    ProgramRun reader("mbxtool", {"hold", name_, "30", "--read"});
    ASSERT_EQ(reader.read_line(), "holding\n");
    EXPECT_EQ(transaction(access_mode::read), std::nullopt);
    // A server mailbox's reader reads a snapshot and keeps no writer out.
    EXPECT_EQ(transaction(access_mode::readwrite),
              server_ ? std::nullopt : std::optional<int>(kDbLockNotObtained));
  }  // killed
  EXPECT_EQ(transaction(access_mode::readwrite), std::nullopt);
  EXPECT_FALSE(marked(name_));

  {
    ProgramRun writer("mbxtool", {"hold", name_, "1"});
    ASSERT_EQ(writer.read_line(), "holding\n");
    EXPECT_EQ(transaction(access_mode::read), kDbLockNotObtained);
    EXPECT_EQ(writer.wait(), 0);
  }
  EXPECT_EQ(transaction(access_mode::read), std::nullopt);
  EXPECT_FALSE(marked(name_));

  // A writer killed in the middle of its update: the lock goes with the
  // process; the mark of a file stays, a server mailbox keeps none.
  ProgramRun writer("mbxtool", {"hold", name_, "30"});
  ASSERT_EQ(writer.read_line(), "holding\n");
  writer.kill_now();
  writer.wait();
  EXPECT_EQ(marked(name_), server_ == nullptr);
  EXPECT_EQ(transaction(access_mode::read), std::nullopt);
  station.close_database(dba);
  EXPECT_EQ(ok({"check", name_}), "ok\n");
}

TEST_F(MbxtoolTest, CopyMovesAMailboxToTheServerAndBack) {
  ok({"create", path_, "--index", "To ID", "--index", "Empty", "--index", "Surname"});
  ok({"add", path_, "mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897", "To ID=B100"});
  ok({"add", path_, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=R897"});
  ok({"add", path_, "mailuser(\"Müller\",\"\",\"\",\"\",\"\",\"\",\"\",5,\"\")", "Surname=Müller",
      "Surname=\xc3\x84rger"});
  ok({"add", path_, "mailitem(\"m3\",\"\",\"\",\"\",\"\",\"\")"});  // no key refers to it
  // The export holds every index, key and record in its order; info the
  // update mark and the counts.
  const std::string original = ok({"export", path_});
  const std::string info = ok({"info", path_});
  ASSERT_EQ(lines(original).size(), 3u + 4u + 1u);  // the indexes, then the records

  test_support::TestDatabase server;
  EXPECT_THAT(fails({"copy", path_, server.uri()}), HasSubstr("mailbox not found (error 7002)"));
  ok({"create", server.uri(), "--no-indexes"});
  EXPECT_EQ(ok({"copy", path_, server.uri()}),
            "copied 4 records and 5 keys to " + server.uri() + "\n");
  EXPECT_EQ(ok({"export", server.uri()}), original);
  const std::string on_server = info + "schema: \"mailbox\" (the default)\n";
  EXPECT_EQ(ok({"info", server.uri()}), on_server);
  const std::string back = dir_ / "back.mbx";
  EXPECT_EQ(ok({"copy", server.uri(), back}), "copied 4 records and 5 keys to " + back + "\n");
  EXPECT_EQ(ok({"export", back}), original);
  EXPECT_EQ(ok({"info", back}), info);
  EXPECT_EQ(ok({"check", back}), "ok\n");
  EXPECT_EQ(ok({"check", server.uri()}), "ok\n");

  // A destination that holds something is refused and left as it was,
  // its update mark too.
  EXPECT_THAT(fails({"copy", path_, server.uri()}), HasSubstr("mailbox exists (error 7080)"));
  EXPECT_THAT(fails({"copy", path_, back}), HasSubstr("file exists (error 7080)"));
  EXPECT_EQ(ok({"export", server.uri()}), original);
  EXPECT_EQ(ok({"info", server.uri()}), on_server);
  EXPECT_EQ(ok({"export", back}), original);
}

// An export of `records` records of the three kinds, more than one
// batch of the transfers, with keys in three indexes: one of its own per
// record, one shared by many records, one on every fifth record.
// `long_key_at`: that record gets a key too long for a server's index.
std::string many_records(int records, int long_key_at = -1) {
  std::string text = "index(\"To ID\")\r\nindex(\"From ID\")\r\nindex(\"Surname\")\r\n";
  int64_t keys = 0;
  char buffer[160];
  for (int i = 0; i < records; ++i) {
    if (i % 1000 == 999) {
      std::snprintf(buffer, sizeof buffer, "mailsys(\"s%d\",\"\",\"\",1,2,3,[\"x\",\"y\"])", i);
    } else if (i % 10 == 9) {
      std::snprintf(buffer, sizeof buffer,
                    "mailuser(\"u%d\",\"\",\"\",\"\",\"\",\"\",\"\",%d,\"\")", i, i % 50);
    } else {
      std::snprintf(buffer, sizeof buffer, "mailitem(\"m%06d\",\"R%03d\",\"\",\"\",\"\",\"\")", i,
                    i % 97);
    }
    text += buffer;
    std::snprintf(buffer, sizeof buffer, " \"To ID\"=\"R%03d\" \"From ID\"=\"U%06d\"", i % 97, i);
    text += buffer;
    keys += 2;
    if (i % 5 == 0) {
      std::snprintf(buffer, sizeof buffer, " \"Surname\"=\"S\x81%d\"", i / 5);
      text += buffer;
      ++keys;
    }
    if (i == long_key_at) {
      // Letters the server cannot compress into the room an index entry has.
      std::string key;
      uint32_t x = 12345;
      for (int k = 0; k < 4000; ++k) {
        x = x * 1103515245u + 12345u;
        key.push_back(static_cast<char>('a' + (x >> 16) % 26));
      }
      text += " \"Surname\"=\"" + key + "\"";
      ++keys;
    }
    text += "\r\n";
  }
  return text + "end(" + std::to_string(records) + "," + std::to_string(keys) + ")\r\n";
}

// A server mailbox takes an import into a new schema or an empty mailbox,
// refuses one that holds records, and gives back byte for byte what it
// took, through export and through copy to a file and on to another server
// mailbox.
TEST_F(MbxtoolTest, AServerMailboxTakesAnImportWholeAndGivesItBack) {
  const std::string text = many_records(25000);
  dir_.write("in.txt", text);
  auto import = [&](const std::string& name) {
    return run_program("mbxtool", {"import", name}, "", test_support::ErrorOutput::kApart,
                       dir_ / "in.txt");
  };
  test_support::TestDatabase fresh, empty, again;
  ok({"create", empty.uri(), "--no-indexes"});
  // The empty mailbox is filled by a role with the rights the README gives
  // for adding to a mailbox, and no more.
  const std::string role = empty.add_role(
      "adds",
      "GRANT SELECT, INSERT ON mailbox.records, mailbox.indexes, mailbox.keys TO ROLE;"
      " GRANT SELECT, UPDATE ON mailbox.marks TO ROLE");
  for (const test_support::TestDatabase* server : {&fresh, &empty}) {
    SCOPED_TRACE(server->uri());
    ProgramResult r = import(server == &empty ? empty.uri("user=" + role) : server->uri());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(ok({"export", server->uri()}), text);
    EXPECT_THAT(ok({"info", server->uri()}), StartsWith("update mark: clear\n"));
    EXPECT_EQ(ok({"check", server->uri()}), "ok\n");
  }
  ProgramResult r = import(empty.uri("password=SECRET"));
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr(": the mailbox holds records already; import into a new schema"));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("SECRET")));
  EXPECT_EQ(ok({"export", empty.uri()}), text);

  const std::string back = dir_ / "back.mbx";
  EXPECT_EQ(ok({"copy", fresh.uri(), back}),
            "copied 25000 records and 55000 keys to " + back + "\n");
  EXPECT_EQ(ok({"export", back}), text);
  ok({"create", again.uri(), "--no-indexes"});
  EXPECT_EQ(ok({"copy", back, again.uri()}),
            "copied 25000 records and 55000 keys to " + again.uri() + "\n");
  EXPECT_EQ(ok({"export", again.uri()}), text);
  EXPECT_EQ(ok({"check", again.uri()}), "ok\n");
  empty.sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

// An import that fails, before it writes (a bad line late in the text) or
// after a part is written (a key the server refuses, a role that may not
// add keys), leaves no mailbox where there was none, its schema gone too,
// and an empty mailbox as it was, without a mark.
TEST_F(MbxtoolTest, AFailedImportIntoAServerLeavesNoMailboxAndNoMark) {
  std::string bad_line = many_records(20000);
  bad_line.insert(bad_line.rfind("end("), "mailbox(\"x\")\r\n");
  struct Case {
    std::string what;
    std::string text;
    bool role;  // imported by a role that may read but not add keys
    std::string message;
  };
  const Case cases[] = {
      {"a bad line late in the text", bad_line, false, "line 20004: not an index line"},
      {"a key too long for the server", many_records(15000, 12000), false, "(SQLSTATE 54000)"},
      {"a role that may not add keys", many_records(15000), true, "(error 7005)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.write("in.txt", c.text);
    test_support::TestDatabase server, empty;
    ok({"create", empty.uri(), "--index", "To ID"});
    const std::string empty_export = ok({"export", empty.uri()});
    std::string role;
    std::vector<std::string> targets;
    if (c.role) {
      role = empty.add_role("no_keys",
                            "GRANT SELECT ON ALL TABLES IN SCHEMA mailbox TO ROLE;"
                            " GRANT INSERT ON mailbox.records, mailbox.indexes TO ROLE");
      targets = {empty.uri("user=" + role)};
    } else {
      targets = {empty.uri(), server.uri()};
    }
    for (const std::string& target : targets) {
      ProgramResult r = run_program("mbxtool", {"import", target}, "",
                                    test_support::ErrorOutput::kApart, dir_ / "in.txt");
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    EXPECT_EQ(server.query("SELECT count(*) FROM pg_namespace WHERE nspname = 'mailbox'"), "0");
    EXPECT_EQ(ok({"export", empty.uri()}), empty_export);
    EXPECT_THAT(ok({"info", empty.uri()}), StartsWith("update mark: clear\n"));
    if (c.role) empty.sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
  }
}

// info of a server mailbox names the schema it used and what named it, in
// libpq's order: the URI's options, else a service file's, else PGOPTIONS;
// without a search_path in them, the default.
TEST_F(MbxtoolTest, InfoOfAServerMailboxNamesItsSchemaAndWhatNamedIt) {
  test_support::TestDatabase server;
  dir_.write("services", "[post]\nhost=" + test_support::shared_server_dir() +
                             "\ndbname=" + server.name() + "\noptions=-csearch_path=in_service\n");
  struct Case {
    std::string uri;
    const char* variable;  // set for the run, with `value`
    const char* value;
    const char* line;
    const char* json;
  };
  const std::string service = dir_ / "services";
  const Case cases[] = {
      {server.uri(), nullptr, nullptr, "schema: \"mailbox\" (the default)",
       "\"schema\": \"mailbox\", \"schema_from\": \"default\"}"},
      {server.uri("options=-csearch_path%3Din_uri"), "PGOPTIONS", "-csearch_path=in_env",
       "schema: \"in_uri\" (from the URI)", "\"schema\": \"in_uri\", \"schema_from\": \"URI\"}"},
      {server.uri(), "PGOPTIONS", "-c search_path=in_env", "schema: \"in_env\" (from PGOPTIONS)",
       "\"schema\": \"in_env\", \"schema_from\": \"PGOPTIONS\"}"},
      {"postgresql:///?service=post", "PGSERVICEFILE", service.c_str(),
       "schema: \"in_service\" (from the service file)",
       "\"schema\": \"in_service\", \"schema_from\": \"service file\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.variable != nullptr) setenv(c.variable, c.value, 1);
    ok({"create", c.uri});
    EXPECT_EQ(lines(ok({"info", c.uri})).back(), c.line);
    EXPECT_THAT(ok({"info", c.uri, "--json"}), ::testing::EndsWith(std::string(c.json) + "\n"));
    if (c.variable != nullptr) unsetenv(c.variable);
  }
  // Each mailbox was made where its info says.
  EXPECT_EQ(server.query("SELECT string_agg(schemaname, ',' ORDER BY schemaname) FROM "
                         "pg_catalog.pg_tables WHERE tablename = 'marks'"),
            "in_env,in_service,in_uri,mailbox");
}

TEST_F(MbxtoolTest, ServerErrorsNameTheMailboxWithoutItsPassword) {
  // A host that starts with a slash is, to PostgreSQL's client library, the folder of a Unix
  // socket. This folder is empty, so connecting fails without any network.
  TempDir no_server;
  const std::string uri = "postgresql://mail:s3cret@/post?host=" + no_server.path();
  for (const char* command : {"info", "check", "create"}) {
    std::string message = fails({command, uri});
    // The user name stays in the message; the password goes together with the colon before it.
    EXPECT_THAT(message, HasSubstr("postgresql://mail@/post?host=" + no_server.path() + ": "));
    EXPECT_THAT(message, HasSubstr("(error 1350)"));
    EXPECT_THAT(message, ::testing::Not(HasSubstr("s3cret")));
  }
  // path_ doesn't exist either, so the copy can fail at both ends. Whichever one the message is
  // about, the password must not be in it.
  EXPECT_THAT(fails({"copy", path_, uri}), ::testing::Not(HasSubstr("s3cret")));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Three stations as processes of their own: reader A inside, writer W
// waiting for A, reader B coming after W. B must not join A: it reads only
// once W's change is committed.
TEST(LockOrderTest, AReaderAfterAWaitingWriterReadsTheWritersChange) {
  TempDir dir;
  const std::string path = dir / "mail.mbx";
  ASSERT_EQ(mbxtool({"create", path}).status, 0);
  ASSERT_EQ(mbxtool({"add", path, "mailitem(\"a\",\"\",\"\",\"\",\"\",\"\")", "To ID=A"}).status,
            0);
  ProgramRun reader_a("mbxtool", {"hold", path, "30", "--read"});
  ASSERT_EQ(reader_a.read_line(), "holding\n");
  ProgramRun writer("mbxtool",
                    {"add", path, "mailitem(\"w\",\"\",\"\",\"\",\"\",\"\")", "To ID=W"});
  while (!writer_announced(path)) std::this_thread::sleep_for(milliseconds(1));
  ProgramRun reader_b("mbxtool", {"keys", path, "To ID"});
  // Time for B to slip in beside A, if it could; well inside the reader's
  // wait behind an announced writer (250 ms), after which it would.
  std::this_thread::sleep_for(milliseconds(50));
  reader_a.kill_now();
  EXPECT_EQ(writer.wait(), 0) << writer.err();
  EXPECT_EQ(reader_b.wait(), 0) << reader_b.err();
  EXPECT_EQ(reader_b.out(), "A\nW\n");
}

// A server's error line names the mailbox and ends with the server's own
// reason; no spelling of a password libpq accepts shows in any output,
// whether the login fails, the URI is malformed or the mailbox is missing.
TEST_F(MbxtoolTest, ServerErrorLinesGiveTheReasonAndNoSecret) {
  test_support::TestDatabase server;
  const std::string base = server.uri();  // postgresql:///NAME?host=DIR
  const std::string gone =
      "postgresql:///" + server.name() + "_gone?host=" + test_support::shared_server_dir();
  const std::vector<std::string> uris = {
      gone + "&password=SECRET",
      gone + "&pass%77ord=SECRET",
      gone + "&PASSWORD=SECRET",
      gone + "&sslpassword=SECRET",
      base + "&password=SECRET",  // no mailbox in the schema
      "postgresql://u:SECRET@[::1/x",
      "postgresql://u:SE%zzCRET@h/x",
      "postgresql://u:SE/CRET@h/x?connect_timeout=1",
  };
  for (const std::string& uri : uris) {
    SCOPED_TRACE(uri);
    ProgramResult r = mbxtool({"info", uri});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ((r.out + r.err).find("CRET"), std::string::npos) << r.err;
  }
  EXPECT_THAT(mbxtool({"info", gone}).err,
              HasSubstr("database server refused the login (error 1351): "));
  EXPECT_THAT(mbxtool({"info", base}).err, HasSubstr(": mailbox not found (error 7002)"));
}

}  // namespace
}  // namespace platform
