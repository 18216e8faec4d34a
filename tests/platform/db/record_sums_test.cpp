#include "platform/db/file/record_sums.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace platform {
namespace {

// The published check values of CRC-32C (RFC 3720, appendix B.4), and a
// text summed in pieces as a whole.
TEST(RecordSumsTest, Crc32cGivesThePublishedValues) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"123456789", 0xE3069283},
      {std::string(32, '\0'), 0x8A9136AA},
      {std::string(32, '\xFF'), 0x62A8AB43},
  };
  std::string ascending, descending;
  for (int i = 0; i < 32; ++i) {
    ascending += static_cast<char>(i);
    descending += static_cast<char>(31 - i);
  }
  for (auto sum : {crc32c, crc32c_by_tables}) {
    for (const Case& c : cases) EXPECT_EQ(sum(c.bytes, 0), c.crc) << c.bytes.size();
    EXPECT_EQ(sum(ascending, 0), 0x46DD794Eu);
    EXPECT_EQ(sum(descending, 0), 0x113FDB5Cu);
    for (size_t split = 0; split <= ascending.size(); ++split) {
      EXPECT_EQ(sum(ascending.substr(split), sum(ascending.substr(0, split), 0)), sum(ascending, 0))
          << split;
    }
  }
}

// The processor's instruction and the tables agree on every length and
// every start of a text, whatever its bytes.
TEST(RecordSumsTest, TheInstructionAndTheTablesAgree) {
  std::string bytes;
  uint32_t seed = 1;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245 + 12345;
    bytes += static_cast<char>(seed >> 16);
  }
  for (size_t start = 0; start < 9; ++start) {
    for (size_t size = 0; start + size <= bytes.size(); size += 7) {
      const std::string_view piece = std::string_view(bytes).substr(start, size);
      ASSERT_EQ(crc32c(piece, 0x1234), crc32c_by_tables(piece, 0x1234)) << start << " " << size;
    }
  }
}

// Every part a sum covers changes it, a text's bytes moving to its
// neighbour included.
TEST(RecordSumsTest, EveryPartOfARecordOrKeyChangesItsSum) {
  const std::vector<std::tuple<record_ref, std::string, std::string>> records = {
      {1, "mailitem", "mailitem(\"m1\")"},
      {2, "mailitem", "mailitem(\"m1\")"},
      {1, "mailuser", "mailitem(\"m1\")"},
      {1, "mailitem", "mailitem(\"m2\")"},
      {1, "mailite", "mmailitem(\"m1\")"},
      {1, "", ""},
      {0, "", ""},
  };
  std::set<int64_t> sums;
  for (const auto& [id, chain, text] : records) sums.insert(record_sum(id, chain, text));
  EXPECT_EQ(sums.size(), records.size());

  const std::vector<std::tuple<int64_t, std::string, record_ref>> keys = {
      {6, "R897", 3}, {5, "R897", 3}, {6, "R898", 3}, {6, "R897", 2}, {3, "R897", 6}, {6, "", 3},
  };
  sums.clear();
  for (const auto& [index, key, record] : keys) sums.insert(key_sum(index, key, record));
  EXPECT_EQ(sums.size(), keys.size());
  for (int64_t sum : sums) EXPECT_TRUE(sum >= 0 && sum <= 0xFFFFFFFF) << sum;
}

}  // namespace
}  // namespace platform
