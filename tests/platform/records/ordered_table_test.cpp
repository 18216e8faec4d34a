#include "platform/records/ordered_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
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

TEST(OrderedTableTest, ScansDoNotVisitRecordsAppendedOrAddedAfterEmptying) {
  OrderedTable<Rec> t = rows_table();
  for (const char* s : {"a", "b"}) t.append({0, s});
  std::string visited;
  t.scan([&](const Rec& r, OrderedTable<Rec>::Seq) {
    visited += r.text;
    t.append({0, r.text + "+"});  // would never end if appended ones were visited
    return true;
  });
  EXPECT_EQ(visited, "ab");
  EXPECT_EQ(order(t), "aba+b+");

  visited.clear();
  t.scan([&](const Rec& r, OrderedTable<Rec>::Seq) {
    visited += r.text;
    t.replace({1, "r"});
    t.insert_front({2, "f"});
    return true;
  });
  EXPECT_EQ(visited, "a");
  EXPECT_EQ(order(t), "fr");
}

// Long runs of mixed operations against a plain list: order, row index and
// scans stay right while removed records leave holes that get closed.
TEST(OrderedTableTest, MixedOperationsMatchAPlainList) {
  std::mt19937 random(3);
  OrderedTable<Rec> t = rows_table();
  std::deque<Rec> list;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    Rec r{static_cast<int>(random() % 8), std::to_string(next++)};
    switch (random() % 6) {
      case 0:
      case 1:
        t.append(r);
        list.push_back(r);
        break;
      case 2:
        t.insert_front(r);
        list.push_front(r);
        break;
      case 3: {  // remove the first record of a row
        int row = static_cast<int>(random() % 8);
        auto it =
            std::find_if(list.begin(), list.end(), [row](const Rec& x) { return x.row == row; });
        EXPECT_EQ(t.remove_first([row](const Rec& x) { return x.row == row; }), it != list.end());
        if (it != list.end()) list.erase(it);
        break;
      }
      case 4: {  // a scan erasing every record of one row
        int row = static_cast<int>(random() % 8);
        t.scan_rows(row, row, [&t](const Rec&, OrderedTable<Rec>::Seq seq) {
          t.erase(seq);
          return true;
        });
        std::erase_if(list, [row](const Rec& x) { return x.row == row; });
        break;
      }
      case 5:
        if (random() % 50 == 0) {
          t.remove_all();
          list.clear();
        }
        break;
    }
    ASSERT_EQ(t.size(), list.size()) << step;
  }
  EXPECT_EQ(t.records(), std::vector<Rec>(list.begin(), list.end()));
  for (int row = 0; row < 8; ++row) {
    std::vector<Rec> in_row;
    t.for_each_in_rows(row, row, [&in_row](const Rec& r) { in_row.push_back(r); });
    std::vector<Rec> expected;
    std::copy_if(list.begin(), list.end(), std::back_inserter(expected),
                 [row](const Rec& r) { return r.row == row; });
    EXPECT_EQ(in_row, expected) << row;
  }
}

}  // namespace
}  // namespace platform
