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

void PrintTo(const Rec& r, std::ostream* os) { *os << r.row << ":" << r.text; }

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

// Every row and range of rows lists the records the plain list has there, in
// table order, through both kinds of row visit.
void expect_rows_as_in(OrderedTable<Rec>& t, const std::deque<Rec>& list) {
  ASSERT_EQ(t.records(), std::vector<Rec>(list.begin(), list.end()));
  struct Range {
    int first;
    int last;
  };
  for (Range range : {Range{0, 0}, {1, 1}, {3, 3}, {2, 3}, {0, 4}, {3, 100}, {-5, 2}, {4, 2}}) {
    std::vector<Rec> expected;
    std::copy_if(list.begin(), list.end(), std::back_inserter(expected),
                 [range](const Rec& r) { return r.row >= range.first && r.row <= range.last; });
    std::vector<Rec> listed;
    t.for_each_in_rows(range.first, range.last, [&listed](const Rec& r) { listed.push_back(r); });
    EXPECT_EQ(listed, expected) << range.first << ".." << range.last;
    std::vector<Rec> scanned;
    t.scan_rows(range.first, range.last, [&scanned](const Rec& r, auto) {
      scanned.push_back(r);
      return true;
    });
    EXPECT_EQ(scanned, expected) << range.first << ".." << range.last;
  }
}

// The row index after a line insert of a crowded row: every record of row 1
// moves to the front one by one, in among records of other rows; then records
// leave from the middle and the ends of rows, first while the holes they
// leave stay and then until the table closes them, and more come at both
// ends.
TEST(OrderedTableTest, RowIndexKeepsTableOrderWhenACrowdedRowMovesToTheFront) {
  OrderedTable<Rec> t = rows_table();
  std::deque<Rec> list;
  auto row_of = [](int i) { return i % 2 == 0 ? 1 : i % 3 * 2; };  // and rows 0, 2 and 4
  for (int i = 0; i < 3000; ++i) {
    t.append({row_of(i), std::to_string(i)});
    list.push_back({row_of(i), std::to_string(i)});
  }
  t.scan_rows(1, 1, [&t](const Rec& r, OrderedTable<Rec>::Seq seq) {
    t.erase(seq);
    t.insert_front({3, r.text});
    return true;
  });
  std::deque<Rec> moved;
  for (const Rec& r : list) {
    if (r.row == 1) moved.push_front({3, r.text});
  }
  std::erase_if(list, [](const Rec& r) { return r.row == 1; });
  list.insert(list.begin(), moved.begin(), moved.end());
  expect_rows_as_in(t, list);

  auto remove_every = [&](int step, int from, int to) {
    for (int i = from; i < to; i += step) {
      Rec r{row_of(i) == 1 ? 3 : row_of(i), std::to_string(i)};
      auto at = std::find(list.begin(), list.end(), r);
      ASSERT_EQ(t.remove(r), at != list.end()) << i;
      if (at != list.end()) list.erase(at);
    }
  };
  auto add_at_both_ends = [&](const std::string& tag) {
    for (int row : {3, 0, 4}) {
      t.insert_front({row, "front" + tag});
      list.push_front({row, "front" + tag});
      t.append({row, "back" + tag});
      list.push_back({row, "back" + tag});
    }
  };
  remove_every(97, 0, 3000);  // "0" is row 3's last record
  add_at_both_ends("1");
  expect_rows_as_in(t, list);
  remove_every(7, 0, 3000);
  add_at_both_ends("2");
  expect_rows_as_in(t, list);
  remove_every(2, 1, 3000);  // enough holes to close them
  add_at_both_ends("3");
  expect_rows_as_in(t, list);
}

// Changes logged over a run of every kind of change, taken back and made
// again: the table is as before (after), record by record and row by row,
// whether the holes they left are still open or the table closed them.
TEST(OrderedTableTest, LoggedChangesTakenBackAndMadeAgain) {
  std::mt19937 random(5);
  OrderedTable<Rec> t = rows_table();
  std::deque<Rec> list;
  int next = 0;
  for (; next < 300; ++next) {
    t.append({next % 5, std::to_string(next)});
    list.push_back({next % 5, std::to_string(next)});
  }
  for (int round = 0; round < 60; ++round) {
    const std::deque<Rec> before = list;
    TableChanges<Rec> log;
    t.record_changes(&log);
    const int changes = round % 10 == 0 ? 400 : 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < changes; ++i) {
      Rec r{static_cast<int>(random() % 5), std::to_string(next++)};
      switch (random() % 7) {
        case 0:
          t.append(r);
          list.push_back(r);
          break;
        case 1:
          t.insert_front(r);
          list.push_front(r);
          break;
        case 2: {  // a scan that takes one record and puts a changed one at the end
          if (list.empty()) break;
          const size_t at = random() % list.size();
          const Rec old = list[at];
          t.scan_rows(old.row, old.row, [&](const Rec& x, OrderedTable<Rec>::Seq seq) {
            if (!(x == old)) return true;
            t.erase(seq);
            return false;
          });
          t.append(r);
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
          list.push_back(r);
          break;
        }
        case 3: {
          const size_t at = list.empty() ? 0 : random() % (list.size() + 1);
          t.insert_at(at, r);
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), r);
          break;
        }
        case 4:
          if (!list.empty()) {
            t.remove(list.back());
            list.pop_back();
          }
          break;
        case 5:
          if (random() % 40 == 0) {
            t.replace(r);
            list.assign(1, r);
          }
          break;
        case 6: {  // the records of one row, erased in a scan
          const int row = static_cast<int>(random() % 5);
          if (random() % 4 != 0) break;
          t.scan_rows(row, row, [&t](const Rec&, OrderedTable<Rec>::Seq seq) {
            t.erase(seq);
            return true;
          });
          std::erase_if(list, [row](const Rec& x) { return x.row == row; });
          break;
        }
      }
    }
    t.record_changes(nullptr);
    const std::deque<Rec> after = list;
    expect_rows_as_in(t, after);
    t.take_back(log);
    expect_rows_as_in(t, before);
    t.make_again(log);
    expect_rows_as_in(t, after);
    if (round % 3 == 0) {  // and back to where this round began
      t.take_back(log);
      list = before;
    }
  }
}

// Putting a record back: into the hole it left (no other record moves), at
// the front, at the end, and between records that left no hole.
TEST(OrderedTableTest, InsertAtPutsARecordAtItsPlaceInTableOrder) {
  OrderedTable<Rec> t = rows_table();
  for (const char* s : {"a", "b", "c", "d"}) t.append({1, s});
  t.remove({1, "b"});
  t.insert_at(1, {1, "B"});
  EXPECT_EQ(order(t), "aBcd");
  t.insert_at(0, {2, "0"});
  t.insert_at(99, {2, "9"});
  t.insert_at(3, {1, "x"});
  EXPECT_EQ(order(t), "0aBxcd9");
  std::string row1;
  t.for_each_in_rows(1, 1, [&row1](const Rec& r) { row1 += r.text; });
  EXPECT_EQ(row1, "aBxcd");
  EXPECT_TRUE(t.erase_at(3, {1, "x"}));
  EXPECT_TRUE(t.erase_at(0, {1, "d"}));  // not at 0: found by value
  EXPECT_FALSE(t.erase_at(0, {1, "nothing"}));
  EXPECT_EQ(order(t), "0aBc9");
}

// A copied table keeps its own index: changes to one never show in the other.
TEST(OrderedTableTest, ACopyHasItsOwnRowIndex) {
  OrderedTable<Rec> t = rows_table();
  for (const char* s : {"a", "b", "c"}) t.append({2, s});
  OrderedTable<Rec> copy = t;
  copy.remove({2, "b"});
  copy.insert_front({2, "z"});
  t.append({2, "d"});
  std::string in_t;
  t.for_each_in_rows(2, 2, [&in_t](const Rec& r) { in_t += r.text; });
  std::string in_copy;
  copy.for_each_in_rows(2, 2, [&in_copy](const Rec& r) { in_copy += r.text; });
  EXPECT_EQ(in_t, "abcd");
  EXPECT_EQ(in_copy, "zac");
}

}  // namespace
}  // namespace platform
