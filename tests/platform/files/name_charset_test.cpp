/*
 * Checks how names in code page 437 turn into file system names and back. NamesLocale sets the
 * locale for a test, and that decides between conversion to UTF-8 and bytes left alone. The last
 * test joins this to real folders: the current directory, once converted, must still open the
 * files inside it.
 */
#include "platform/files/name_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/file_ops.h"
#include "platform/files/pc_names.h"
#include "tests/support/names_locale.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::NamesLocale;

TEST(NameCharsetTest, NamesMeetAUtf8FileSystemInUtf8) {
  NamesLocale utf8("C.UTF-8");
  ASSERT_TRUE(names_in_utf8());
  struct Case {
    const char* name;
    std::string text;  // code page 437
    std::string disk;
  };
  // Each row runs in both directions, so it needs characters that survive the round trip. Some
  // literals are split because letters such as b and e would count as digits of the hex escape
  // before them.
  const Case cases[] = {
      {"ASCII stays", "Form-1.SCR", "Form-1.SCR"},
      {"accented letters",
       "\x81"
       "ber.scr",
       "\xC3\xBC"
       "ber.scr"},
      {"sharp s and a box corner",
       "stra\xE1"
       "e\xDA",
       "stra\xC3\x9F"
       "e\xE2\x94\x8C"},
      {"the last byte", "\xFF", "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_to_disk(c.text), c.disk) << c.name;
    EXPECT_EQ(name_from_disk(c.disk), c.text) << c.name;
  }
  // What the code page lacks, and bytes that are not UTF-8, are substitutes.
  EXPECT_EQ(name_from_disk("caf\xE2\x82\xAC"), "caf?");
  // Each bad byte gets its own substitute: 0xFF, the 0xC3 with no continuation, then 0xE2 and 0x82
  // cut short. The x after 0xC3 is kept.
  EXPECT_EQ(name_from_disk("\xFF\xC3x\xE2\x82"), "??x??");
}

TEST(NameCharsetTest, WithoutACharacterSetBytesStayAsTheyAre) {
  NamesLocale plain("C");
  EXPECT_FALSE(names_in_utf8());
  EXPECT_EQ(name_to_disk("\x81"
                         "ber"),
            "\x81"
            "ber");
  EXPECT_EQ(name_from_disk("\x81"
                           "ber"),
            "\x81"
            "ber");
}

TEST(NameCharsetTest, SettingsTextIsUtf8WhenItIsValidAndNotAscii) {
  NamesLocale utf8("C.UTF-8");
  struct Case {
    std::string text;
    std::string taken;
  };
  // The text is judged as a whole. In the fourth row the final 0x84 makes it invalid UTF-8, so the
  // 0xC3 0xA4 before it also stays as two code page bytes.
  const Case cases[] = {
      {"C:\\MAIL\\", "C:\\MAIL\\"},
      {"\\\\srv\\b\xC3\xA4r", "\\\\srv\\b\x84r"},  // UTF-8
      {"\\\\srv\\b\x84r", "\\\\srv\\b\x84r"},      // code page 437
      {"b\xC3\xA4r\x84", "b\xC3\xA4r\x84"},        // not valid UTF-8: code page 437
      {"\xE2\x82\xAC", "?"},                       // UTF-8 the code page lacks
  };
  for (const Case& c : cases) EXPECT_EQ(settings_name(c.text), c.taken) << c.text;
}

TEST(NameCharsetTest, TheCurrentFolderComesBackAsCodePageTextThatNamesIt) {
  NamesLocale utf8("C.UTF-8");
  test_support::TempDir dir;
  dir.write("b\xC3\xA4r/boxclear.hlp", "help");
  dir.write("\xE2\x82\xAC/boxclear.hlp", "euro");
  // The second folder is a character the code page lacks, so its converted name holds "?". Reading
  // through that name must reach the folder all the same.
  for (const std::string folder : {"b\xC3\xA4r", "\xE2\x82\xAC"}) {
    test_support::InDirectory in(dir / folder);
    const std::string here = current_directory();
    EXPECT_EQ(here, name_from_disk(dir / folder));
    EXPECT_EQ(read_file_text(here + "/boxclear.hlp").value(), dir.read(folder + "/boxclear.hlp"));
  }
}

}  // namespace
}  // namespace platform
