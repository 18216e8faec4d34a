/*
 * Checks that a file can be kept under a second name, either by backup_file or by copy_file, with
 * the same outcome for a caller. The parameterized fixture runs each of its tests once per
 * function inside a scratch folder that is also the current directory, which is why plain names
 * suffice. The last test stands apart because it looks at the link count, which only backup_file
 * has to raise.
 */
#include "platform/files/file_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

using namespace std::string_literals;
// The s suffix takes the length from the literal, so the zero byte and the text behind it count.
// Ctrl-Z and zero would expose a copy made as text.
const std::string kOld = "field(\"a\",str,1,2,3)\r\nbytes \x1A\x00 after\r\n"s;

// Gives the code the operation raised, or 0 when it returned normally.
int error_code_of(void (*operation)(const FileName&, const FileName&), std::string_view a,
                  std::string_view b) {
  try {
    operation(a, b);
  } catch (const platform_error& e) {
    return e.code();
  }
  return 0;
}

class FileBackupTest : public ::testing::TestWithParam<bool> {
 protected:
  // backup_file, or the copy it falls back on.
  void keep(std::string_view name, std::string_view backup) {
    GetParam() ? backup_file(name, backup) : copy_file(name, backup);
  }

  TempDir dir;
  // Declared after dir because it takes its path from it; it is also destroyed first, while the
  // folder's object still exists.
  InDirectory in_dir{dir.path()};
};

TEST_P(FileBackupTest, KeepsTheBytesUnderTheSecondNameAndTheFileInPlace) {
  dir.write("form.scr", kOld);
  keep("form.scr", "form.bak");
  EXPECT_EQ(dir.read("form.scr"), kOld);
  EXPECT_EQ(dir.read("form.bak"), kOld);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"form.bak", "form.scr"}));
}

TEST_P(FileBackupTest, ReplacesAnOlderBackupWhateverTheLetterCase) {
  dir.write("form.scr", kOld);
  dir.write("FORM.BAK", "older");
  keep("FORM.SCR", "form.bak");
  EXPECT_EQ(dir.read("FORM.BAK"), kOld);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FORM.BAK", "form.scr"}));
}

TEST_P(FileBackupTest, TheBackupKeepsTheOldContentsWhenTheFileIsReplaced) {
  dir.write("form.scr", kOld);
  keep("form.scr", "form.bak");
  // After a link both names stand for one file. Writing in place would change form.bak too, so the
  // new text has to go into a new file that takes over the name form.scr.
  write_file_text("form.scr", "new\n");
  EXPECT_EQ(dir.read("form.scr"), "new\r\n");
  EXPECT_EQ(dir.read("form.bak"), kOld);
}

TEST_P(FileBackupTest, FailuresRaiseTheDosErrorAndLeaveTheBackupAsItWas) {
  dir.write("form.scr", kOld);
  void (*operation)(const FileName&, const FileName&) = GetParam() ? backup_file : copy_file;
  EXPECT_EQ(error_code_of(operation, "missing.scr", "missing.bak"), 7002);
  EXPECT_FALSE(dir.exists("missing.bak"));
  EXPECT_EQ(error_code_of(operation, "form.scr", "nodir/form.bak"), 7003);
  // A directory where the backup would go is not replaced.
  dir.write("form.bak/inside", "x");
  EXPECT_NE(error_code_of(operation, "form.scr", "form.bak"), 0);
  EXPECT_EQ(dir.read("form.bak/inside"), "x");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"form.bak", "form.scr"}));
}

INSTANTIATE_TEST_SUITE_P(LinkOrCopy, FileBackupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Backup" : "Copy"; });

TEST(FileBackupLinkTest, ABackupThatIsAlreadyTheSameFileLeavesNothingBehind) {
  TempDir dir;
  InDirectory in_dir{dir.path()};
  dir.write("form.scr", kOld);
  backup_file("form.scr", "form.bak");
  // Here form.bak is already a link to form.scr. POSIX rename does nothing when both names belong
  // to one file, so a backup put in place that way would have to remove its temporary name itself.
  backup_file("form.scr", "form.bak");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"form.bak", "form.scr"}));
  struct stat st;
  ASSERT_EQ(stat((dir / "form.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);  // a second name, nothing copied
}

}  // namespace
}  // namespace platform
