#include "formdraw/app/save_layout.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "formdraw/kit/window_numbers.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "platform/text/strings.h"
#include "tests/formdraw/kit/scripted_screen_test.h"
#include "tests/platform/db/child_process.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using platform::Screen;
using test_support::InDirectory;
using test_support::TempDir;

// The prompt's text on the screen: the dialog opens at row 10, column 10.
std::string prompt_line(const Screen& s) { return s.row_text(11).substr(11, 38); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

class SaveLayoutTest : public testing::ScriptedScreenTest {
 protected:
  void SetUp() override { p.set_cursor(9, 25); }

  bool save(std::string_view presses) {
    press(presses);
    const bool saved = save_screen_layout(p, model, tables);
    EXPECT_EQ(presses_left(), 0u);
    EXPECT_EQ(p.windows().count(), 1);
    return saved;
  }

  TempDir dir;
  InDirectory in_dir{dir.path()};
  LayoutModel model;
};

TEST_F(SaveLayoutTest, TheFirstSaveOffersNoNameAndTheNextOffersTheSavedOne) {
  model.field.append({"MCI_id", FieldType::str, 2, 14, 30});
  ASSERT_TRUE(save("form\r"));
  EXPECT_EQ(prompt_line(script->shown()[0]), "File name (.SCR): " + std::string(20, ' '));
  const std::string saved = dir.path() + "/form.SCR";
  EXPECT_EQ(model.current_file(), saved);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"dd.dat", "form.SCR"}));

  // The name comes back as it is spelt; accepted, it names form.SCR.
  model.txtfield.append({0, 0, 4, "Name"});
  ASSERT_TRUE(save("{Enter}"));
  EXPECT_EQ(prompt_line(script->shown()[0]).substr(18), saved.substr(0, 20));
  EXPECT_EQ(model.current_file(), saved);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"dd.dat", "form.SCR", "form.bak"}));
}

TEST_F(SaveLayoutTest, SavingTwiceLeavesTheFirstVersionInTheBackup) {
  model.txtfield.append({1, 2, 5, "First"});
  ASSERT_TRUE(save("two.scr\r"));
  const std::string first = dir.read("two.scr");
  model.txtfield.replace({1, 2, 6, "Second"});
  ASSERT_TRUE(save("{Enter}"));
  EXPECT_EQ(dir.read("two.bak"), first);
  EXPECT_EQ(dir.read("two.scr"),
            "txtfield(1,2,6,\"Second\")\r\n"
            "windowsize(20,77)\r\n");
  EXPECT_NE(first.find("First"), std::string::npos);
  // A third save: the backup is the second version now.
  const std::string second = dir.read("two.scr");
  ASSERT_TRUE(save("{Enter}"));
  EXPECT_EQ(dir.read("two.bak"), second);
}

TEST_F(SaveLayoutTest, WritesTheLayoutWithItsCaptionAndTheWholeModelToDdDat) {
  model.field.append({"Surname", FieldType::str, 3, 40, 10});
  model.field.append({"MCI_id", FieldType::str, 1, 5, 8});
  model.value.append({"Telephone", ""});
  model.pastebox.append({5, 10, 1, 20});
  model.separator.append({"|"});
  model.notes_format.append({80, 40});
  ASSERT_TRUE(save("caption\r"));
  const std::string name = dir.path() + "/caption.SCR";
  EXPECT_EQ(dir.read("caption.SCR"),
            "field(\"MCI_id\",str,1,5,8)\r\n"
            "field(\"Surname\",str,3,40,10)\r\n"
            "value(\"Telephone\",\"\")\r\n"
            "windowsize(20,77)\r\n"
            "pastebox(5,10,1,20)\r\n"
            "separator(\"|\")\r\n"
            "notes_format(80,40)\r\n"
            "txtfield(0,60,8,\"Databank\")\r\n");
  EXPECT_TRUE(model.txtfield.empty());  // the caption is only written
  EXPECT_EQ(dir.read("dd.dat"),
            "value(\"Telephone\",\"\")\r\n"
            "windowsize(20,77)\r\n"
            "pastebox(5,10,1,20)\r\n"
            "separator(\"|\")\r\n"
            "notes_format(80,40)\r\n"
            "tempfield(\"MCI_id\",str,1,5,8)\r\n"
            "tempfield(\"Surname\",str,3,40,10)\r\n"
            "windowstart(0,0)\r\n"
            "mycursord(0,0)\r\n"
            "types(1,int,\"integer\")\r\n"
            "types(2,real,\"real\")\r\n"
            "types(3,str,\"string\")\r\n"
            "filename(" +
                quoted(name) +
                ")\r\n"
                "insmode\r\n");

  // With a "Databank" text of its own the layout gets no second caption.
  model.txtfield.append({0, 60, 8, "Databank"});
  ASSERT_TRUE(save("{Enter}"));
  const std::string again = dir.read("caption.SCR");
  EXPECT_EQ(again.find("Databank"), again.rfind("Databank"));
}

TEST_F(SaveLayoutTest, EscInTheDialogSavesNothing) {
  model.set_current_file("/somewhere/else.scr");
  EXPECT_FALSE(save("name{Esc}"));
  EXPECT_EQ(model.current_file(), "/somewhere/else.scr");
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(SaveLayoutTest, ADirectoryThatDoesNotExistIsAFileError) {
  const std::string any_key = " ";
  EXPECT_FALSE(save("nodir/form\r" + any_key));
  const Screen& waiting = script->shown().back();
  EXPECT_EQ(waiting.row_text(9).substr(25, 13), ">> File error");
  EXPECT_EQ(model.current_file(), dir.path() + "/nodir/form.SCR");
  EXPECT_TRUE(dir.names().empty());
}

// A small tmpfs mounted for the test (root only), unmounted however the test
// ends.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& at) : at_(at) {
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

TEST(SaveLayoutFullDiskTest, AFullFileSystemIsAFileErrorAndTheOldFileStaysWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDir dir;
  dir.write("disk/.keep", "");
  dir.write("work/.keep", "");
  SmallFileSystem disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";

  // The layout on the full disk, or dd.dat (written in the current
  // directory): either way neither file is replaced, so the two still agree.
  struct Case {
    const char* name;
    std::string layout_dir;
    std::string current_dir;
    std::string why;  // the message's second line
  };
  const Case cases[] = {
      {"the layout file", dir / "disk", dir / "work", dir / "disk/form.scr: disk full"},
      {"dd.dat", dir / "work", dir / "disk", "dd.dat: disk full"},
  };
  for (const Case& c : cases) {
    const std::string old_layout = "txtfield(0,0,3,\"old\")\r\nwindowsize(20,77)\r\n";
    std::ofstream(c.layout_dir + "/form.scr", std::ios::binary) << old_layout;
    std::ofstream(c.layout_dir + "/form.bak", std::ios::binary) << "older";
    std::ofstream(c.current_dir + "/dd.dat", std::ios::binary) << "old dd";
    InDirectory in_dir(c.current_dir);

    platform::ScriptedConsole console;
    platform::Platform p{console};
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
    LayoutModel model;
    for (int i = 0; i < 5000; ++i) model.txtfield.append({i, 0, 10, "0123456789"});
    KeyScript script(console, "x");
    EXPECT_FALSE(save_layout(p, model, c.layout_dir + "/form.scr")) << c.name;
    EXPECT_EQ(console.row_text(0).substr(0, 13), ">> File error") << c.name;
    EXPECT_EQ(console.row_text(1).substr(0, c.why.size() + 1), c.why + " ") << c.name;
    EXPECT_EQ(script.used(), 1u) << c.name;

    auto read = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(c.layout_dir + "/form.scr"), old_layout) << c.name;
    // The backup is made only once the new version is whole: it is as it was.
    EXPECT_EQ(read(c.layout_dir + "/form.bak"), "older") << c.name;
    EXPECT_EQ(read(c.current_dir + "/dd.dat"), "old dd") << c.name;
    EXPECT_EQ(model.txtfield.size(), 5000u) << c.name;
    // Nothing half-written is left on the disk.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "disk")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = c.layout_dir == dir / "disk"
                                                  ? std::vector<std::string>{"form.bak", "form.scr"}
                                                  : std::vector<std::string>{"dd.dat"};
    EXPECT_EQ(names, expected) << c.name;
    for (const auto& e : std::filesystem::directory_iterator(dir / "disk")) {
      std::filesystem::remove(e.path());
    }
  }
}

// A layout of 200,000 records, saved in a child process that is killed at
// many moments of the save: the layout file and dd.dat are each the old or
// the new version, whole, and the backup is the older one, absent for a
// moment, or the old layout.
TEST(SaveLayoutKillTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  InDirectory in_dir{dir.path()};
  const std::string name = dir / "big.scr";
  const std::string old_layout = "txtfield(0,0,3,\"old\")\r\nwindowsize(20,77)\r\n";
  const std::string older = "txtfield(0,0,5,\"older\")\r\n";
  const std::string old_dd = "windowsize(1,1)\r\n";

  LayoutModel model;
  for (int i = 0; i < 100000; ++i) {
    model.field.append({"F" + std::to_string(i), FieldType::str, i % 5000, i / 5000 * 4, 3});
    model.txtfield.append({i, 0, 12, "Text " + std::to_string(i)});
  }
  model.set_current_file(name);

  // Written as new files: a kill between the backup and the replacement
  // leaves the backup a second name of the old file.
  auto put_old_files = [&] {
    for (const std::string& n : dir.names()) std::filesystem::remove(dir / n);
    dir.write("big.scr", old_layout);
    dir.write("big.bak", older);
    dir.write("dd.dat", old_dd);
  };
  auto save_in_child = [&](platform::ChildProcess& self) {
    platform::ScriptedConsole console;
    platform::Platform p{console};
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
    self.signal_ready();
    return save_layout(p, model, name) ? 0 : 1;
  };

  // The new versions, and how long a whole save takes.
  put_old_files();
  std::chrono::steady_clock::duration whole;
  {
    platform::ChildProcess child(save_in_child);
    ASSERT_TRUE(child.wait_ready());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(child.wait(), 0);
    whole = std::chrono::steady_clock::now() - start;
  }
  const std::string new_layout = dir.read("big.scr");
  const std::string new_dd = dir.read("dd.dat");
  ASSERT_EQ(dir.read("big.bak"), old_layout);
  ASSERT_GT(new_layout.size(), 4000000u);

  constexpr int kMoments = 25;
  int killed_midway = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    put_old_files();
    platform::ChildProcess child(save_in_child);
    ASSERT_TRUE(child.wait_ready());
    std::this_thread::sleep_for(whole * moment / (kMoments - 5));
    child.kill_now();
    const int status = child.wait();
    const std::string layout = dir.read("big.scr");
    const std::string dd = dir.read("dd.dat");
    EXPECT_TRUE(layout == old_layout || layout == new_layout) << "moment " << moment;
    EXPECT_TRUE(dd == old_dd || dd == new_dd) << "moment " << moment;
    if (dir.exists("big.bak")) {
      const std::string backup = dir.read("big.bak");
      EXPECT_TRUE(backup == older || backup == old_layout) << "moment " << moment;
    }
    // A temporary file left behind shows a kill while a new version was
    // being written, even when the machine was slower than for the timing.
    const std::vector<std::string> names = dir.names();
    const bool writing = std::any_of(names.begin(), names.end(),
                                     [](const std::string& n) { return n.ends_with(".tmp"); });
    if (status != 0 && (writing || layout != old_layout || dd != old_dd)) ++killed_midway;
  }
  // Some kills landed between the start and the end of the save.
  EXPECT_GT(killed_midway, 0);
}

}  // namespace
}  // namespace formdraw
