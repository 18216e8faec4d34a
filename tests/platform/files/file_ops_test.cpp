/*
 * Checks file operations on names that ignore letter case, text that changes its line ends between
 * memory and disk, and replacements that either happen whole or not at all. Tests prepare and
 * inspect a scratch folder through TempDir and call the operations in between, so the result is
 * seen on disk and not through the code under test. code_of() turns a raised platform_error into a
 * number. Listing the folder at the end shows whether a temporary file was left behind.
 */
#include "platform/files/file_ops.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/base/error.h"
#include "platform/files/file_replacement.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

// Returns 0 when nothing was raised, so a comparison with a real code also fails if the operation
// wrongly succeeds.
int code_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform_error& e) {
    return e.code();
  }
  return 0;
}

TEST(FileOpsTest, ExistenceDeletionAndRenamingIgnoreLetterCase) {
  TempDir tmp;
  tmp.write("forms/layout.scr", "L");
  tmp.write("forms/layout.bak", "B");
  EXPECT_TRUE(file_exists(tmp / "FORMS\\LAYOUT.SCR"));
  EXPECT_FALSE(file_exists(tmp / "forms"));  // a directory is no file
  EXPECT_FALSE(file_exists(tmp / "forms/other.scr"));

  delete_file(tmp / "FORMS/LAYOUT.BAK");
  EXPECT_EQ(tmp.names("forms"), (std::vector<std::string>{"layout.scr"}));
  rename_file(tmp / "Forms/Layout.Scr", tmp / "FORMS/LAYOUT.bak");
  EXPECT_EQ(tmp.names("forms"), (std::vector<std::string>{"LAYOUT.bak"}));
  EXPECT_EQ(tmp.read("forms/LAYOUT.bak"), "L");
  // Only the letter case changes.
  rename_file(tmp / "forms/layout.bak", tmp / "forms/layout.bak");
  EXPECT_EQ(tmp.names("forms"), (std::vector<std::string>{"layout.bak"}));
}

// A missing last part of a path gives 7002 and a missing folder before it 7003. Deleting a
// directory, or renaming onto an existing file, gives 7005.
TEST(FileOpsTest, FailuresRaiseDosErrorsAndTouchNothing) {
  TempDir tmp;
  tmp.write("a", "A");
  tmp.write("b", "B");
  tmp.write("dir/x", "X");
  EXPECT_EQ(code_of([&] { delete_file(tmp / "missing"); }), 7002);
  EXPECT_EQ(code_of([&] { delete_file(tmp / "nodir/missing"); }), 7003);
  EXPECT_EQ(code_of([&] { delete_file(tmp / "dir"); }), 7005);
  EXPECT_EQ(code_of([&] { rename_file(tmp / "missing", tmp / "c"); }), 7002);
  // Renaming never replaces another file.
  EXPECT_EQ(code_of([&] { rename_file(tmp / "a", tmp / "B"); }), 7005);
  EXPECT_EQ(code_of([&] { rename_file(tmp / "a", tmp / "nodir/a"); }), 7003);
  EXPECT_EQ(read_file_text(tmp / "missing").error().code(), 7002);  // answered, not raised
  EXPECT_EQ(code_of([&] { write_file_text(tmp / "nodir/f", "x"); }), 7003);
  EXPECT_EQ(tmp.read("a"), "A");
  EXPECT_EQ(tmp.read("b"), "B");
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"a", "b", "dir"}));
}

TEST(FileOpsTest, FileTextHasLineFeedsInMemoryAndCrLfOnDisk) {
  struct Case {
    std::string disk, text;
  };
  // Reading joins CR LF into one line feed, leaves a lone CR alone and stops at Ctrl-Z, so "b\x1A"
  // followed by "after" gives just "b". That literal is split because a hex escape would otherwise
  // take in the "af" as further digits.
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\nb", "a\nb"},
      {"a\rb\r\n\r\n", "a\rb\n\n"},
      {"a\r\nb\x1A"
       "after",
       "a\nb"},
      {"", ""},
      {"\xAE\xAF\xDB\r\n", "\xAE\xAF\xDB\n"},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    tmp.write("f", c.disk);
    EXPECT_EQ(read_file_text(tmp / "F").value(), c.text) << c.disk;
  }
  write_file_text(tmp / "out", "one\ntwo\n\nthree");
  EXPECT_EQ(tmp.read("out"), "one\r\ntwo\r\n\r\nthree");
  EXPECT_EQ(read_file_text(tmp / "out").value(), "one\ntwo\n\nthree");
}

TEST(FileOpsTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  TempDir tmp;
  tmp.write("f", "old");
  // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
  // took fresh permissions would show.
  chmod((tmp / "f").c_str(), 0640);
  std::filesystem::create_symlink(tmp / "f", tmp / "link");
  // The new file must take the place of the link's target. Renaming it over "link" itself would
  // turn the link into a plain file and leave "f" old.
  write_file_text(tmp / "link", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link"));
  EXPECT_EQ(tmp.read("f"), "new");
  struct stat st;
  ASSERT_EQ(stat((tmp / "f").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"f", "link"}));
}

// The disk fills up in the middle of writing the new contents: the old file
// stays whole and no temporary file is left behind.
TEST(FileOpsTest, AFullDiskLeavesTheOldFileWhole) {
  TempDir tmp;
  std::string old_text = "the good old contents\r\n";
  tmp.write("f", old_text);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
  // with an error the code can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Just the soft limit goes down, so the process may raise it again afterwards. Both writes
  // exceed 100000 bytes: the first has 500000, the second 100000 times 10, a million.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  int code = code_of([&] { write_file_text(tmp / "f", std::string(500000, 'x')); });
  int table_code = code_of([&] {
    FileReplacement r(tmp / "f");
    for (int i = 0; i < 100000; ++i) r.file().write_text("0123456789");
    r.commit();
  });
  // The limit and the handler are put back before any check, since they hold for the whole process
  // and would reach later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(code, 7039);
  EXPECT_EQ(table_code, 7039);
  EXPECT_EQ(tmp.read("f"), old_text);
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"f"}));
}

TEST(FileOpsTest, AReplacementNotCommittedChangesNothing) {
  TempDir tmp;
  tmp.write("f", "old");
  {
    FileReplacement r(tmp / "f");
    r.file().write_text("new");
    // With the buffer flushed, the old contents cannot have survived merely because the new text
    // was never written out.
    r.file().flush();
  }
  EXPECT_EQ(tmp.read("f"), "old");
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"f"}));
}

TEST(FileOpsTest, SearchFileTakesTheFirstDirectoryThatHasTheFile) {
  TempDir tmp;
  tmp.write("one/other.cfg", "");
  tmp.write("two/VQ-MISC.CFG", "2");
  tmp.write("three/vq-misc.cfg", "3");
  // The list has a missing folder, one without the file, an empty item and then "TWO\" in the
  // wrong case with a trailing backslash. The search passes over the first three and stops there,
  // before "three", and answers with the names as the disk spells them.
  std::string dirs =
      tmp / "missing" + ";" + tmp / "one" + ";;" + tmp / "TWO\\" + ";" + tmp / "three";
  EXPECT_EQ(search_file(dirs, "vq-misc.cfg"), tmp / "two/VQ-MISC.CFG");
  EXPECT_FALSE(search_file(tmp / "one", "vq-misc.cfg"));
  EXPECT_FALSE(search_file("", "vq-misc.cfg"));
}

TEST(FileOpsTest, ProgramPathAndCurrentDirectory) {
  std::optional<std::string> dir = program_path();
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->back(), '/');
  // Ties this test to its binary: it has to be called files_test and lie in the folder
  // program_path() gives. The name is appended directly because that path ends in a slash.
  EXPECT_TRUE(std::filesystem::exists(*dir + "files_test"));
  TempDir tmp;
  InDirectory in(tmp.path());
  EXPECT_EQ(current_directory(), tmp.path());
}

}  // namespace
}  // namespace platform
