/*
 * Checks the error tables of the window, file and database layers against the lookup and the
 * messages built from them: the tables are expanded into one list, and every row is looked up
 * again by its number.
 */
#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Code {
  const char* name;
  int number;
  std::string text;
};

// Every code of every layer's table, as the tables list them.
std::vector<Code> all_codes() {
// Each table row becomes one braced initializer with its own trailing comma, so the three tables
// can stand side by side in a single list.
#define PLATFORM_TEST_CODE(name, number, text) {#name, number, text},
  return {PLATFORM_WINDOW_ERRORS(PLATFORM_TEST_CODE)  //
          PLATFORM_FILE_ERRORS(PLATFORM_TEST_CODE)    //
          PLATFORM_DB_ERRORS(PLATFORM_TEST_CODE)};
#undef PLATFORM_TEST_CODE
}

TEST(ErrorCodes, EveryCodeOfEveryLayerHasItsOwnNumberAndText) {
  std::set<int> numbers;
  for (const Code& code : all_codes()) {
    SCOPED_TRACE(code.name);
    // The set spans all three tables, so a number shared by two layers fails here too.
    EXPECT_TRUE(numbers.insert(code.number).second) << "number used twice";
    EXPECT_FALSE(code.text.empty());
    EXPECT_EQ(error_text(code.number), code.text);
    EXPECT_EQ(platform_error(code.number).what(),
              "error " + std::to_string(code.number) + ": " + code.text);
  }
}

TEST(ErrorCodes, MessagesNameTheCodeItsTextAndTheDetail) {
  EXPECT_EQ(std::string(platform_error(kDbLockNotObtained, "mail.mbx").what()),
            "error 1332: database lock not obtained (mail.mbx)");
  EXPECT_EQ(std::string(platform_error(kDbFileNotFound, "a.scr").what()),
            "error 7002: file not found (a.scr)");
  // A number without a text gives an empty string, and the message then drops the colon but keeps
  // the detail.
  EXPECT_EQ(error_text(1999), "");
  EXPECT_EQ(std::string(platform_error(1999, "x").what()), "error 1999 (x)");
  EXPECT_EQ(error_report(platform_error(kNoSuchWindow)),
            "\nProgram stopped by error 1203: no window with that number\n");
}

}  // namespace
}  // namespace platform
