#include "platform/records/block_deque.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

namespace platform {
namespace {

// Texts long enough to live on the heap, so a record destroyed twice or
// never shows under the sanitizers.
std::string text(int n) { return "record number " + std::to_string(n) + " of the sequence"; }

template <typename T>
std::deque<T> contents(const BlockDeque<T>& d) {
  std::deque<T> out;
  for (size_t i = 0; i < d.size(); ++i) out.push_back(d[i]);
  return out;
}

// Random runs of adds at both ends and clears, across many block
// boundaries, against std::deque.
TEST(BlockDequeTest, MatchesADequeAcrossBlocksAtBothEnds) {
  std::mt19937 random(7);
  BlockDeque<std::string> d;
  std::deque<std::string> expected;
  for (int step = 0; step < 30000; ++step) {
    switch (random() % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
        d.push_back(text(step));
        expected.push_back(text(step));
        break;
      case 4:
      case 5:
      case 6:
      case 7:
        d.push_front(text(step));
        expected.push_front(text(step));
        break;
      case 8:
        if (random() % 200 == 0) {
          d.clear();
          expected.clear();
        }
        break;
      case 9:
        if (!expected.empty()) {
          size_t i = random() % expected.size();
          ASSERT_EQ(d[i], expected[i]) << step;
        }
        break;
    }
    ASSERT_EQ(d.size(), expected.size()) << step;
  }
  EXPECT_EQ(contents(d), expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(d.front(), expected.front());
  EXPECT_EQ(d.back(), expected.back());
}

TEST(BlockDequeTest, ElementsStayPutWhileTheSequenceGrows) {
  BlockDeque<std::string> d;
  d.push_back(text(0));
  const std::string* first = &d[0];
  for (int i = 1; i <= 5000; ++i) {
    d.push_back(text(i));
    d.push_front(text(-i));
  }
  EXPECT_EQ(first, &d[5000]);
  EXPECT_EQ(*first, text(0));
}

TEST(BlockDequeTest, CopiesAndMovesAreWholeAndIndependent) {
  BlockDeque<std::string> d;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      d.push_back(text(i));
    } else {
      d.push_front(text(i));
    }
  }
  const std::deque<std::string> expected = contents(d);

  BlockDeque<std::string> copy(d);
  copy.push_front("only in the copy");
  EXPECT_EQ(contents(d), expected);
  EXPECT_EQ(copy.size(), expected.size() + 1);

  BlockDeque<std::string> moved(std::move(copy));
  EXPECT_EQ(moved[0], "only in the copy");
  copy = d;  // a moved-from sequence can be assigned again
  EXPECT_EQ(contents(copy), expected);
  moved = std::move(copy);
  EXPECT_EQ(contents(moved), expected);

  d.clear();
  EXPECT_TRUE(d.empty());
  d.push_front("after clear");
  d.push_back("and again");
  EXPECT_EQ(contents(d), (std::deque<std::string>{"after clear", "and again"}));
  EXPECT_EQ(contents(moved), expected);
}

// Past the blocks taken from the heap, blocks come from page buffers: sizes
// on either side of that line and over several buffers, filled from both
// ends, emptied and refilled, copied.
TEST(BlockDequeTest, LargeSequencesKeepTheirRecordsAcrossPageBuffers) {
  using Deque = BlockDeque<std::string>;
  const size_t heap_records = Deque::kHeapBlocks * Deque::kPerBlock;
  for (size_t n : {heap_records - 1, heap_records + 1, 12 * heap_records}) {
    Deque d;
    std::deque<std::string> expected;
    for (int round = 0; round < 2; ++round) {
      for (size_t i = 0; i < n; ++i) {
        if (i % 3 == 0) {
          d.push_front(text(static_cast<int>(i)));
          expected.push_front(text(static_cast<int>(i)));
        } else {
          d.push_back(text(static_cast<int>(i)));
          expected.push_back(text(static_cast<int>(i)));
        }
      }
      ASSERT_EQ(contents(d), expected) << n << " round " << round;
      Deque copy(d);
      d.clear();
      expected.clear();
      EXPECT_TRUE(d.empty());
      EXPECT_EQ(copy.size(), n);
      EXPECT_EQ(copy[n - 1], text(static_cast<int>(n % 3 == 1 ? n - 2 : n - 1)));
    }
  }
}

}  // namespace
}  // namespace platform
