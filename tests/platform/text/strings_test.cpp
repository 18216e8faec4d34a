/*
 * Checks the text helpers for numbers, case, searching, splitting and filling in values. Input
 * that cannot be handled is reported through the result, such as nullopt from str_to_int, and
 * positions start at 1.
 */
#include "platform/text/strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(StringsTest, StrToIntTakesA16BitDecimal) {
  struct Case {
    std::string text;
    std::optional<int> value;
  };
  // Blanks and tabs may surround the number but not split it. A minus is taken, a plus is not. The
  // twenty nines must fail instead of wrapping round into the 16-bit range.
  const std::vector<Case> cases = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"00012", 12},
      {"  12 ", 12},
      {"\t5\t", 5},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"- 5", std::nullopt},
      {"+5", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(str_to_int(c.text), c.value) << '"' << c.text << '"';
}

TEST(StringsTest, IntToStrReadsBack) {
  for (int n : {0, 1, -1, 32767, -32768}) EXPECT_EQ(str_to_int(int_to_str(n)), n);
}

TEST(StringsTest, ToUpperOfATextKeepsItsLength) {
  // 0xE1 has no capital and stays one byte, so the length holds.
  EXPECT_EQ(to_upper("M\x81ller \x84\x94\x81 b\xE1"), "M\x9ALLER \x8E\x99\x9A B\xE1");
  EXPECT_EQ(to_upper(""), "");
  // The explicit length 3 keeps the text from ending at its zero byte.
  EXPECT_EQ(to_upper(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(to_lower('Q'), 'q');
  EXPECT_EQ(to_upper('q'), 'Q');
}

TEST(StringsTest, PositionsCountFromOne) {
  EXPECT_EQ(search_char("abc", 'a'), 1);
  EXPECT_EQ(search_char("abc", 'c'), 3);
  EXPECT_FALSE(search_char("abc", 'd'));
  EXPECT_EQ(search_string("abcabc", "ca"), 3);
  EXPECT_FALSE(search_string("abc", "abcd"));

  std::string front, rest;
  EXPECT_TRUE(front_str(2, "abc", &front, &rest));
  EXPECT_EQ(front, "ab");
  EXPECT_EQ(rest, "c");
  // Taking all three characters is allowed and leaves an empty rest; asking for four fails.
  EXPECT_TRUE(front_str(3, "abc", &front, &rest));
  EXPECT_EQ(rest, "");
  EXPECT_FALSE(front_str(4, "abc", &front, &rest));
  EXPECT_FALSE(front_str(-1, "abc", &front, &rest));
}

TEST(StringsTest, FormatTextFillsEachPercentInTurn) {
  EXPECT_EQ(format_text("% of %", {"3", "5"}), "3 of 5");
  // A percent sign without a value stays as it is.
  EXPECT_EQ(format_text("% and %", {"x"}), "x and %");
  EXPECT_EQ(format_text("none", {"x"}), "none");
}

}  // namespace
}  // namespace platform
