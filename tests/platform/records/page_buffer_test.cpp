/*
 * Checks that a PageBuffer starts zero-filled, keeps its contents when it grows and gives up its
 * memory when moved from or reset. The first two tests run over kSizes. A buffer may be larger
 * than asked for, so they fill and check everything up to size(), not just the requested bytes.
 */
#include "platform/records/page_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

bool all_zero(const char* data, size_t bytes) {
  return std::all_of(data, data + bytes, [](char c) { return c == 0; });
}

// Sizes below a page, of whole pages, and of huge pages and more (which are
// kept for reuse when freed).
const size_t kSizes[] = {1, 4096, 100000, size_t{2} << 20, (size_t{5} << 20) + 7};

TEST(PageBufferTest, StartsZeroFilledEvenWhereAFreedBufferIsReused) {
  for (size_t bytes : kSizes) {
    // The first round's buffer is destroyed at the end of the loop body, so its dirtied memory can
    // come back in the second round.
    for (int round = 0; round < 2; ++round) {
      PageBuffer buffer(bytes);
      ASSERT_NE(buffer.data(), nullptr) << bytes;
      ASSERT_GE(buffer.size(), bytes);
      EXPECT_TRUE(all_zero(buffer.data(), buffer.size())) << bytes << " round " << round;
      // Dirty it, so the second round sees whether a reused buffer is cleared.
      std::memset(buffer.data(), 0x5a, buffer.size());
    }
  }
}

TEST(PageBufferTest, GrowingKeepsTheContentsAndAddsZeros) {
  for (size_t bytes : kSizes) {
    PageBuffer buffer(bytes);
    size_t old_size = buffer.size();
    // The pattern runs from 1 to 251 and never holds 0, so a byte that growing replaced by zero is
    // noticed.
    for (size_t i = 0; i < old_size; ++i) buffer.data()[i] = static_cast<char>(i % 251 + 1);
    buffer.grow(old_size * 3);
    ASSERT_GE(buffer.size(), old_size * 3);
    bool kept = true;
    for (size_t i = 0; i < old_size; ++i)
      kept = kept && buffer.data()[i] == static_cast<char>(i % 251 + 1);
    EXPECT_TRUE(kept) << bytes;
    EXPECT_TRUE(all_zero(buffer.data() + old_size, buffer.size() - old_size)) << bytes;
    buffer.grow(1);  // never shrinks
    EXPECT_GE(buffer.size(), old_size * 3);
  }
}

TEST(PageBufferTest, EmptyBuffersGrowAndMovesHandOverTheMemory) {
  PageBuffer empty;
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(empty.size(), 0u);
  empty.grow(10);
  ASSERT_NE(empty.data(), nullptr);
  empty.data()[9] = 'x';

  PageBuffer moved(std::move(empty));
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(moved.data()[9], 'x');
  // Holds memory of its own already, so the move assignment below replaces a non-empty buffer.
  PageBuffer other(size_t{3} << 20);
  other = std::move(moved);
  EXPECT_EQ(other.data()[9], 'x');
  other.reset();
  EXPECT_EQ(other.data(), nullptr);
  EXPECT_EQ(other.size(), 0u);
}

}  // namespace
}  // namespace platform
