#include "formdraw/files/layout_check.h"

#include <gtest/gtest.h>

#include <random>

#include "formdraw/model/layout_tables.h"
#include "tests/support/layout_check_reference.h"

namespace formdraw {
namespace {

using test_support::ReferenceLayoutCheck;

// Random records on few rows and columns, with negative, zero and long
// lengths and texts shorter or longer than their written length.
TEST(LayoutCheckTest, AgreesWithTheRulesRecordByRecord) {
  std::mt19937 random(11);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 300; ++round) {
    LayoutModel model;
    model.clear_layout();
    LayoutCheck check(model);
    ReferenceLayoutCheck reference;
    for (int i = 0; i < 60; ++i) {
      platform::Record r;
      if (random() % 2) {
        r = to_record("field", Field{"f" + std::to_string(pick(0, 80)), FieldType::str, pick(0, 2),
                                     pick(-5, 40), pick(-6, 12)});
      } else {
        r = to_record("txtfield", TxtField{pick(0, 2), pick(-5, 40), pick(-3, 10),
                                           std::string(static_cast<size_t>(pick(0, 10)), 'x')});
      }
      ASSERT_EQ(check.check_record(r), reference.check_record(r))
          << "round " << round << " record " << i;
    }
    EXPECT_EQ(model.field.records(), reference.fields());
    EXPECT_EQ(model.txtfield.records(), reference.texts());
  }
}

// Crowded rows (kept ordered by column by the check) in random order, with
// negative and zero lengths, and texts longer than written that lie over
// others.
TEST(LayoutCheckTest, AgreesWithTheRulesOnCrowdedRows) {
  std::mt19937 random(5);
  LayoutModel model;
  model.clear_layout();
  LayoutCheck check(model);
  ReferenceLayoutCheck reference;
  int clashes = 0;
  for (int i = 0; i < 6000; ++i) {
    const int row = 7 + static_cast<int>(random() % 2);
    const int col = static_cast<int>(random() % 20000) - 1000;
    platform::Record r;
    if (i % 2) {
      r = to_record("field", Field{"f" + std::to_string(i), FieldType::str, row, col,
                                   static_cast<int>(random() % 8) - 1});
    } else {
      const int written = static_cast<int>(random() % 6);
      const size_t real = random() % 50 == 0 ? 300 : random() % 9;
      r = to_record("txtfield", TxtField{row, col, written, std::string(real, 't')});
    }
    std::optional<std::string> expected = reference.check_record(r);
    ASSERT_EQ(check.check_record(r), expected) << "record " << i;
    if (expected) ++clashes;
  }
  EXPECT_EQ(model.field.records(), reference.fields());
  EXPECT_EQ(model.txtfield.records(), reference.texts());
  EXPECT_GT(reference.fields().size(), 1200u);
  EXPECT_GT(clashes, 100);
}

// Rows of thousands of records, as a load reads them line by line: the
// first problem's message and line.
TEST(LayoutCheckTest, DenseRowsGiveTheMessageAndLineOfTheRules) {
  auto text_at = [](int col, int written, size_t real) {
    return to_record("txtfield", TxtField{3, col, written, std::string(real, 'x')});
  };
  auto field_at = [](const std::string& name, int col, int length) {
    return to_record("field", Field{name, FieldType::str, 3, col, length});
  };
  struct Case {
    const char* what;
    std::vector<platform::Record> lines;
    int line;
    std::string message;
  };
  std::vector<Case> cases;
  {
    Case c{"4,000 texts, the last one on the one before", {}, 4000, kOverlappingTextsMessage};
    for (int i = 0; i < 4000; ++i) c.lines.push_back(text_at(2 * i, 1, 1));
    c.lines.push_back(text_at(7998, 1, 1));
    cases.push_back(std::move(c));
  }
  {
    // The long text is written as one character, so the texts after it on
    // the row pass; stored with all its 9,000, it reaches the last one.
    Case c{"a long earlier text reaches far", {}, 4001, kOverlappingTextsMessage};
    for (int i = 1; i <= 4000; ++i) c.lines.push_back(text_at(2 * i, 1, 1));
    c.lines.push_back(text_at(0, 1, 9000));
    c.lines.push_back(text_at(8990, 5, 5));
    cases.push_back(std::move(c));
  }
  {
    // Fields every 4 columns, "early" (col 8000) stored first; the last
    // field covers 7990 to 8010: five fields, of which "early" comes first
    // in table order, though neither the nearest nor the leftmost.
    Case c{"the first field in table order is named",
           {},
           4000,
           std::string(kFieldOverlapsMessage) + "early"};
    c.lines.push_back(field_at("early", 8000, 1));
    for (int i = 0; i < 4000; ++i) {
      if (4 * i != 8000) c.lines.push_back(field_at("f" + std::to_string(i), 4 * i, 1));
    }
    c.lines.push_back(field_at("late", 7990, 20));
    cases.push_back(std::move(c));
  }
  {
    Case c{"a field touching the last of 4,000",
           {},
           4000,
           std::string(kFieldOverlapsMessage) + "f3999"};
    for (int i = 0; i < 4000; ++i) c.lines.push_back(field_at("f" + std::to_string(i), 4 * i, 2));
    c.lines.push_back(field_at("touching", 15998, 5));
    cases.push_back(std::move(c));
  }
  for (const Case& c : cases) {
    LayoutModel model;
    model.clear_layout();
    LayoutCheck check(model);
    ReferenceLayoutCheck reference;
    int line = -1;
    std::optional<std::string> message;
    for (int i = 0; i < static_cast<int>(c.lines.size()) && !message; ++i) {
      message = check.check_record(c.lines[static_cast<size_t>(i)]);
      ASSERT_EQ(message, reference.check_record(c.lines[static_cast<size_t>(i)]))
          << c.what << ", line " << i;
      line = i;
    }
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
  }
}

// The field "long" reaches from column 0 to 40 and clashes with both others. "right" was stored
// first, so it is the one named, although "left" lies nearer to the start of the row.
TEST(LayoutCheckTest, TheFirstClashingFieldInTableOrderIsNamed) {
  LayoutModel model;
  LayoutCheck check(model);
  EXPECT_FALSE(check.check_record(to_record("field", Field{"right", FieldType::str, 1, 20, 2})));
  EXPECT_FALSE(check.check_record(to_record("field", Field{"left", FieldType::str, 1, 5, 2})));
  EXPECT_EQ(check.check_record(to_record("field", Field{"long", FieldType::str, 1, 0, 40})),
            "This field overlaps with right");
}

// The repeated name stands on row 9, far from the stored field, so the name alone causes the
// rejection. The tables are emptied behind the check's back, which is why reset() has to follow
// before the name is free again.
TEST(LayoutCheckTest, ChecksAgainstWhatTheTablesHoldAfterAReset) {
  LayoutModel model;
  model.field.append({"Surname", FieldType::str, 0, 0, 5});
  LayoutCheck check(model);
  EXPECT_EQ(check.check_record(to_record("field", Field{"Surname", FieldType::str, 9, 0, 1})),
            kFieldnameDefinedMessage);
  model.clear_layout();
  check.reset();
  EXPECT_FALSE(check.check_record(to_record("field", Field{"Surname", FieldType::str, 9, 0, 1})));
  // A text too long for its length field could not be saved again.
  EXPECT_EQ(check.check_record(to_record("txtfield", TxtField{0, 0, 1, std::string(40000, 'x')})),
            kSyntaxErrorMessage);
}

}  // namespace
}  // namespace formdraw
