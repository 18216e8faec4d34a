/*
 * Feeds streams of records to LayoutCheck and to a plain version of its rules that walks through
 * the stored records, and expects the same verdict from both. The plain version works on two
 * vectors that grow when a record is accepted, while check_record stores into the model's tables,
 * so the two states have to stay in step for the next comparison to mean anything. Two tests use
 * random records, one spread over few rows and one crowded into a single row; two more fix the
 * table order of the reported clash and the effect of a reset.
 */
#include "formdraw/files/layout_check.h"

#include <gtest/gtest.h>

#include <random>

#include "formdraw/model/layout_tables.h"

namespace formdraw {
namespace {

// The rules of the load check, each stored record compared in turn.
std::optional<std::string> check_by_hand(const std::vector<Field>& fields,
                                         const std::vector<TxtField>& texts,
                                         const platform::Record& record) {
  // Fields are compared with fields and texts with texts, so a field may lie over a text. The name
  // loop runs to its end before the overlap loop starts: a used name is reported even when an
  // earlier field also overlaps.
  if (std::optional<Field> f = field_from(record)) {
    for (const Field& g : fields) {
      if (g.name == f->name) return kFieldnameDefinedMessage;
    }
    for (const Field& g : fields) {
      // Both ends are inclusive, so two fields need a free cell between them. With g at column 10
      // and length 5, a field at 15 clashes (15 <= 15) and one at 16 does not.
      if (g.row == f->row && f->col <= g.col + g.length && f->col + f->length >= g.col) {
        return kFieldOverlapsMessage + g.name;
      }
    }
    return std::nullopt;
  }
  if (std::optional<TxtField> t = txtfield_from(record)) {
    for (const TxtField& u : texts) {
      // Strict on both sides, so texts may touch: after a text at 10 of length 5, one at 15 is
      // fine and one at 14 clashes. Two texts of length 0 at the same column pass as well, since 0
      // < 0 is false.
      if (u.row == t->row && t->col < u.col + u.length && u.col < t->col + t->length) {
        return kOverlappingTextsMessage;
      }
    }
  }
  return std::nullopt;
}

// Random records on few rows and columns, with negative, zero and long
// lengths and texts shorter or longer than their written length.
TEST(LayoutCheckTest, AgreesWithTheRulesRecordByRecord) {
  std::mt19937 random(11);
  // Both bounds are included. The remainder is cast to int before lo is added, so a negative lo
  // works: pick(-5, 40) takes 0 to 45 and shifts it to -5 to 40.
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 300; ++round) {
    LayoutModel model;
    model.clear_layout();
    LayoutCheck check(model);
    std::vector<Field> fields;
    std::vector<TxtField> texts;
    for (int i = 0; i < 60; ++i) {
      platform::Record r;
      if (random() % 2) {
        r = to_record("field", Field{"f" + std::to_string(pick(0, 80)), FieldType::str, pick(0, 2),
                                     pick(-5, 40), pick(-6, 12)});
      } else {
        r = to_record("txtfield", TxtField{pick(0, 2), pick(-5, 40), pick(-3, 10),
                                           std::string(static_cast<size_t>(pick(0, 10)), 'x')});
      }
      std::optional<std::string> expected = check_by_hand(fields, texts, r);
      std::optional<std::string> got = check.check_record(r);
      ASSERT_EQ(got, expected) << "round " << round << " record " << i;
      if (!got) {
        if (std::optional<Field> f = field_from(r)) fields.push_back(*f);
        if (std::optional<TxtField> t = txtfield_from(r)) {
          // The clash test above used the written length, but the stored text takes the length of
          // its characters. A text written with length 3 and holding 8 characters blocks 8 cells
          // for later ones.
          t->length = static_cast<int>(t->text.size());
          texts.push_back(*t);
        }
      }
    }
    // Accepted records reach the model through check_record alone, so this also proves that it
    // stores them once and in order, and stores nothing it rejected.
    EXPECT_EQ(model.field.records(), fields);
    EXPECT_EQ(model.txtfield.records(), texts);
  }
}

// One crowded row, in random order.
TEST(LayoutCheckTest, AgreesWithTheRulesOnACrowdedRow) {
  std::mt19937 random(5);
  LayoutModel model;
  model.clear_layout();
  LayoutCheck check(model);
  std::vector<Field> fields;
  std::vector<TxtField> texts;
  int clashes = 0;
  for (int i = 0; i < 3000; ++i) {
    int col = static_cast<int>(random() % 20000) - 1000;
    platform::Record r;
    // The name carries the record's number, so no name comes twice and a rejected field here is
    // always an overlap.
    if (i % 2) {
      r = to_record("field", Field{"f" + std::to_string(i), FieldType::str, 7, col,
                                   static_cast<int>(random() % 8) - 1});
    } else {
      r = to_record("txtfield", TxtField{7, col, static_cast<int>(random() % 6),
                                         std::string(static_cast<size_t>(random() % 9), 't')});
    }
    std::optional<std::string> expected = check_by_hand(fields, texts, r);
    ASSERT_EQ(check.check_record(r), expected) << "record " << i;
    if (expected) {
      ++clashes;
      continue;
    }
    if (std::optional<Field> f = field_from(r)) fields.push_back(*f);
    if (std::optional<TxtField> t = txtfield_from(r)) {
      t->length = static_cast<int>(t->text.size());
      texts.push_back(*t);
    }
  }
  // Without these bounds the test could pass on a stream that was nearly all accepted or nearly
  // all rejected.
  EXPECT_GT(fields.size(), 600u);
  EXPECT_GT(clashes, 50);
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
