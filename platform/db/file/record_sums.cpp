/*
 * Computes the CRC-32C checksums of records and keys, for C++ callers and for SQL. A row's fields
 * are fed one after another into a running CRC, which crc32c continues either by the processor's
 * instruction or by tables; both give the same value, so a sum stored on one machine can be
 * compared on another. The SQL functions go through the same record_sum and key_sum. The order and
 * form of the fields are part of what the files store: change them and existing sums no longer
 * match.
 */
#include "platform/db/file/record_sums.h"

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace platform {

namespace {

// Tables of the reflected polynomial 0x82F63B78, eight bytes at a time:
// kTables[k][b] is the CRC of byte b followed by k zero bytes.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables make_tables() {
  Tables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t crc = b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0x82F63B78u : 0);
    t[0][b] = crc;
  }
  for (uint32_t b = 0; b < 256; ++b) {
    // Each entry extends the one a table back by a zero byte, so t[0] has to be complete before
    // this loop.
    for (size_t k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xff];
  }
  return t;
}

constexpr Tables kTables = make_tables();

uint32_t byte_of(const char* p, int i) { return static_cast<unsigned char>(p[i]); }

// A number as the 8 bytes of its little-endian form.
std::array<char, 8> bytes_of(uint64_t value) {
  std::array<char, 8> bytes;
  for (char& b : bytes) {
    b = static_cast<char>(value & 0xff);
    value >>= 8;
  }
  return bytes;
}

uint32_t add_number(uint32_t crc, uint64_t value) {
  const std::array<char, 8> bytes = bytes_of(value);
  return crc32c(std::string_view(bytes.data(), bytes.size()), crc);
}

uint32_t add_text(uint32_t crc, std::string_view text) {
  // With the length first, chain "ab" and text "c" go in as 2, ab, 1, c, while "a" and "bc" go in
  // as 1, a, 2, bc.
  return crc32c(text, add_number(crc, text.size()));
}

std::string_view text_of(sqlite3_value* value) {
  // The text is fetched before its size, as fetching may convert the value and change the byte
  // count.
  const unsigned char* text = sqlite3_value_text(value);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value))};
}

#if defined(__x86_64__)
// May run only where crc32c has found SSE4.2; elsewhere the instruction is illegal.
__attribute__((target("sse4.2"))) uint32_t crc32c_by_instruction(std::string_view bytes,
                                                                 uint32_t crc) {
  // The inversions here and at the return cancel between calls, so a sum can be continued from an
  // earlier result.
  uint64_t wide = ~crc;
  const char* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);  // little-endian: the bytes in their order
    wide = __builtin_ia32_crc32di(wide, word);
  }
  auto narrow = static_cast<uint32_t>(wide);
  for (; n > 0; --n, ++p) narrow = __builtin_ia32_crc32qi(narrow, static_cast<unsigned char>(*p));
  return ~narrow;
}
#endif

void sql_record_sum(sqlite3_context* context, int, sqlite3_value** args) {
  sqlite3_result_int64(
      context, record_sum(sqlite3_value_int64(args[0]), text_of(args[1]), text_of(args[2])));
}

void sql_key_sum(sqlite3_context* context, int, sqlite3_value** args) {
  sqlite3_result_int64(context, key_sum(sqlite3_value_int64(args[0]), text_of(args[1]),
                                        sqlite3_value_int64(args[2])));
}

}  // namespace

uint32_t crc32c(std::string_view bytes, uint32_t crc) {
#if defined(__x86_64__)
  static const bool has_instruction = __builtin_cpu_supports("sse4.2");
  if (has_instruction) return crc32c_by_instruction(bytes, crc);
#endif
  return crc32c_by_tables(bytes, crc);
}

uint32_t crc32c_by_tables(std::string_view bytes, uint32_t crc) {
  crc = ~crc;
  const char* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t low =
        crc ^ (byte_of(p, 0) | byte_of(p, 1) << 8 | byte_of(p, 2) << 16 | byte_of(p, 3) << 24);
    // The running CRC is already folded into the first four bytes. Byte 0 has seven bytes after it
    // in the block and so uses kTables[7]; byte 7 has none and uses kTables[0].
    crc = kTables[7][low & 0xff] ^ kTables[6][(low >> 8) & 0xff] ^ kTables[5][(low >> 16) & 0xff] ^
          kTables[4][low >> 24] ^ kTables[3][byte_of(p, 4)] ^ kTables[2][byte_of(p, 5)] ^
          kTables[1][byte_of(p, 6)] ^ kTables[0][byte_of(p, 7)];
  }
  for (; n > 0; --n, ++p) crc = (crc >> 8) ^ kTables[0][(crc ^ byte_of(p, 0)) & 0xff];
  return ~crc;
}

int64_t record_sum(record_ref record, std::string_view chain, std::string_view text) {
  return add_text(add_text(add_number(0, static_cast<uint64_t>(record)), chain), text);
}

int64_t key_sum(int64_t index, std::string_view key, record_ref record) {
  // The record goes in before the key text, unlike the parameter order.
  return add_text(
      add_number(add_number(0, static_cast<uint64_t>(index)), static_cast<uint64_t>(record)), key);
}

int add_sum_functions(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
  int rc = sqlite3_create_function_v2(db, "record_sum", 3, flags, nullptr, sql_record_sum, nullptr,
                                      nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function_v2(db, "key_sum", 3, flags, nullptr, sql_key_sum, nullptr, nullptr,
                                    nullptr);
}

}  // namespace platform
