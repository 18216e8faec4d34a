#include "formdraw/layout/name_set.h"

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
// std::unordered_set; the prefetch of any name changes nothing.
TEST(NameSetTest, MatchesAHashSetThroughGrowth) {
  std::mt19937 random(11);
  NameSet set;
  std::unordered_set<std::string> expected;
  std::vector<std::string> inserted;
  for (int i = 0; i < 100000; ++i) {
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
    ASSERT_EQ(set.contains(name), expected.count(name) == 1) << i;
    ASSERT_EQ(set.insert(name), expected.insert(name).second) << i;
  }
  EXPECT_EQ(set.size(), expected.size());
  for (const std::string& name : inserted) EXPECT_TRUE(set.contains(name));
}

}  // namespace
}  // namespace formdraw
