/*
 * Looks up terminfo capability names in the key table and compares them with the extended PC key
 * codes they should give. The lookup is a linear search that the first test runs once per case.
 * The other tests walk the table itself for duplicate names and try the rule that picks the
 * Backspace byte.
 */
#include "platform/input/terminfo_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

// A missing name is a non-fatal failure, so the caller's loop goes on to its other cases.
BiosKey key_of(std::string_view name) {
  for (const TerminfoKey& k : terminfo_keys()) {
    if (k.name == name) return k.key;
  }
  ADD_FAILURE() << "no capability " << name;
  return {};
}

TEST(TerminfoKeys, CapabilitiesNameTheirPcKeys) {
  struct {
    const char* name;
    BiosKey key;
  } cases[] = {
      {"kcuu1", BiosKey::extended(72)},  {"kcub1", BiosKey::extended(75)},
      {"khome", BiosKey::extended(71)},  {"knp", BiosKey::extended(81)},
      {"kcbt", BiosKey::extended(15)},   {"kf1", BiosKey::extended(59)},
      {"kf10", BiosKey::extended(68)},   {"kf12", BiosKey::extended(134)},
      {"kf13", BiosKey::extended(84)},   {"kf22", BiosKey::extended(93)},
      {"kf25", BiosKey::extended(94)},   {"kf34", BiosKey::extended(103)},
      {"kf49", BiosKey::extended(104)},  {"kf58", BiosKey::extended(113)},
      {"kLFT", BiosKey::extended(178)},  {"kUP", BiosKey::extended(176)},
      {"kHOM", BiosKey::extended(180)},  {"kNXT", BiosKey::extended(183)},
      {"kLFT5", BiosKey::extended(115)}, {"kRIT5", BiosKey::extended(116)},
      {"kHOM5", BiosKey::extended(119)}, {"kNXT5", BiosKey::extended(118)},
      {"kUP3", BiosKey::extended(152)},
  };
  // The function-key cases sit at both ends of runs: kf13 to kf22 is 84 to 93, nine steps in name
  // and code alike.
  for (const auto& c : cases) EXPECT_EQ(key_of(c.name), c.key) << c.name;
}

TEST(TerminfoKeys, NamesAreUniqueAndSurviveTheTable) {
  std::set<std::string> names;
  for (const TerminfoKey& k : terminfo_keys()) {
    EXPECT_TRUE(names.insert(std::string(k.name)).second) << k.name;
  }
  EXPECT_EQ(names.count("kf60"), 1u);
}

// An erase of 0x7f or 0x08 wins over kbs. With 0 or '#' the kbs byte decides, and an empty kbs
// then gives 0x7f.
TEST(TerminfoKeys, BackspaceIsTheTtyEraseCharacterElseKbs) {
  struct {
    uint8_t erase;
    const char* kbs;
    uint8_t backspace;
  } cases[] = {
      {0x7f, "\x7f", 0x7f}, {0x7f, "\b", 0x7f},  // an unknown terminal on vt100's entry
      {0x08, "\x7f", 0x08}, {0x08, "", 0x08},   {0, "\b", 0x08},
      {0, "\x7f", 0x7f},    {0, "", 0x7f},      {'#', "\b", 0x08},  // an erase of neither
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backspace_byte(c.erase, c.kbs), c.backspace)
        << "erase " << int{c.erase} << ", kbs " << testing::PrintToString(c.kbs);
  }
}

}  // namespace
}  // namespace platform
