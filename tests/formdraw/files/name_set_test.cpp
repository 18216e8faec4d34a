#include "formdraw/files/name_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace formdraw {
namespace {

TEST(NameSetTest, NamesCompareAsExactByteStrings) {
  NameSet set;
  EXPECT_FALSE(set.contains("Surname"));
  EXPECT_TRUE(set.insert("Surname"));
  EXPECT_FALSE(set.insert("Surname"));
  for (const std::string& other : std::vector<std::string>{
           "surname", "Surname ", " Surname", "Surnam", "", std::string("S\0", 2),
           std::string("S\0\0", 3), "Surname_and_more_than_eight_bytes"}) {
    EXPECT_FALSE(set.contains(other)) << other;
    EXPECT_TRUE(set.insert(other)) << other;
    EXPECT_TRUE(set.contains(other)) << other;
    EXPECT_FALSE(set.insert(other)) << other;
  }
  EXPECT_EQ(set.size(), 9u);
  set.clear();
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains("Surname"));
  EXPECT_TRUE(set.insert("Surname"));
}

// Many names, a few of them again, through many growths of the table, against
// std::unordered_set; the prefetch of any name changes nothing. Room made
// beforehand (too little, about enough, and again halfway with names in the
// set) changes nothing either; the names are longer than the room made for
// their text assumes, so that grows too.
TEST(NameSetTest, MatchesAHashSetThroughGrowth) {
  const struct {
    size_t before;
    size_t halfway;
  } kReserves[] = {{0, 0}, {100, 0}, {60000, 0}, {10, 90000}};
  for (const auto& reserve : kReserves) {
    std::mt19937 random(11);
    NameSet set;
    if (reserve.before > 0) set.reserve(reserve.before);
    std::unordered_set<std::string> expected;
    std::vector<std::string> inserted;
    for (int i = 0; i < 100000; ++i) {
      if (i == 50000 && reserve.halfway > 0) set.reserve(reserve.halfway);
      std::string name;
      if (!inserted.empty() && random() % 10 == 0) {
        name = inserted[random() % inserted.size()];
      } else {
        // Names of 0 to 39 bytes, any byte values, often sharing long starts.
        name = random() % 2 == 0 ? "Field" : "";
        for (size_t n = random() % 35; n > 0; --n) name.push_back(static_cast<char>(random()));
        inserted.push_back(name);
      }
      set.prefetch(NameSet::hash(name + "x"));
      ASSERT_EQ(set.contains(name), expected.count(name) == 1) << i << " " << reserve.before;
      ASSERT_EQ(set.insert(name), expected.insert(name).second) << i << " " << reserve.before;
    }
    EXPECT_EQ(set.size(), expected.size());
    for (const std::string& name : inserted) EXPECT_TRUE(set.contains(name));
  }
}

}  // namespace
}  // namespace formdraw
