#include "platform/records/ordered_table.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Rec {
  int row;
  std::string text;
  bool operator==(const Rec&) const = default;
};

OrderedTable<Rec> rows_table() {
  return OrderedTable<Rec>([](const Rec& r) { return r.row; });
}

std::string order(OrderedTable<Rec>& t) {
  std::string s;
  t.for_each([&s](const Rec& r) { s += r.text; });
  return s;
}

TEST(OrderedTableTest, AppendInsertFrontRemoveAndReplace) {
  OrderedTable<Rec> t = rows_table();
  t.append({1, "b"});
  t.append({2, "c"});
  t.insert_front({0, "a"});
  t.append({1, "b"});
  EXPECT_EQ(order(t), "abcb");
  EXPECT_TRUE(t.remove({1, "b"}));  // only the first equal one
  EXPECT_EQ(order(t), "acb");
  EXPECT_FALSE(t.remove({9, "z"}));
  t.replace({5, "r"});
  EXPECT_EQ(order(t), "r");
  t.remove_all();
  t.remove_all();  // also when already empty
  EXPECT_TRUE(t.empty());
}

TEST(OrderedTableTest, ScanSurvivesRemovingTheCurrentRecordAndInsertingAtTheFront) {
  // Moves every record of row >= 1 to the front with row + 1, as a line
  // insert does: each later record is visited once, the moved ones never.
  OrderedTable<Rec> t = rows_table();
  for (auto [row, text] : {std::pair{0, "a"}, {1, "b"}, {2, "c"}, {0, "d"}, {3, "e"}}) {
    t.append({row, text});
  }
  std::string visited;
  t.scan([&](const Rec& r, OrderedTable<Rec>::Seq seq) {
    visited += r.text;
    if (r.row >= 1) {
      t.erase(seq);
      t.insert_front({r.row + 1, r.text});
    }
    return true;
  });
  EXPECT_EQ(visited, "abcde");
  EXPECT_EQ(order(t), "ecbad");  // moved records come first, in reverse scan order
  std::string rows;
  t.for_each([&rows](const Rec& r) { rows += std::to_string(r.row); });
  EXPECT_EQ(rows, "43200");
}

TEST(OrderedTableTest, ScanSurvivesRemovingTheNextRecordThroughRemove) {
  OrderedTable<Rec> t = rows_table();
  for (const char* s : {"a", "b", "c"}) t.append({0, s});
  std::string visited;
  t.scan([&](const Rec& r, OrderedTable<Rec>::Seq) {
    visited += r.text;
    if (r.text == "a") t.remove({0, "b"});
    return true;
  });
  EXPECT_EQ(visited, "ac");
}

TEST(OrderedTableTest, ScanRowsVisitsOnlyThoseRowsInTableOrder) {
  OrderedTable<Rec> t = rows_table();
  t.append({5, "x"});
  t.append({3, "a"});
  t.append({9, "y"});
  t.insert_front({4, "b"});
  t.append({3, "c"});
  std::string visited;
  t.scan_rows(3, 5, [&](const Rec& r, auto) {
    visited += r.text;
    return true;
  });
  EXPECT_EQ(visited, "bxac");
  // The index follows removals and moves.
  t.remove({5, "x"});
  t.remove_first([](const Rec& r) { return r.row == 9; });
  t.append({4, "z"});
  visited.clear();
  t.scan_rows(4, 100, [&](const Rec& r, auto) {
    visited += r.text;
    return true;
  });
  EXPECT_EQ(visited, "bz");
}

}  // namespace
}  // namespace platform
