#ifndef FORMDRAW_FILES_NAME_SET_H_
#define FORMDRAW_FILES_NAME_SET_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/records/page_buffer.h"

namespace formdraw {

// A set of names (exact byte strings), for the load check's "name used
// before?" on every field of a file.
//
// Made for sets of hundreds of thousands: the names stand one after the
// other in one text, and the hash table holds 8-byte slots (32 bits of the
// hash and the name's number), so a look-up reads one slot of a compact
// table and touches a name only when those 32 bits agree. The slot's place
// comes from the top bits of the hash, which the slot keeps, so growing the
// table reads no names. The table, the names and their ends live in page
// buffers (page_buffer.h): few page faults, and growth without copying the
// names.
class NameSet {
 public:
  static uint64_t hash(std::string_view name);

  // Makes room for that many names at once, so that a set filled from a
  // file of known size does not grow (and move every slot) on the way.
  void reserve(size_t names);

  // Starts bringing the name's slot into the cache; the insert or contains
  // that follows with the same hash then waits less for it.
  void prefetch(uint64_t hash) const;

  // False when the name is there already.
  bool insert(std::string_view name, uint64_t hash);
  bool insert(std::string_view name) { return insert(name, hash(name)); }
  bool contains(std::string_view name) const;
  size_t size() const { return count_; }
  void clear();

 private:
  // A slot: 0 when empty, else the hash's top 32 bits (lowest bit forced to
  // 1, so never 0) above the name's number.
  static uint32_t fingerprint(uint64_t hash) { return static_cast<uint32_t>(hash >> 32) | 1; }
  size_t home(uint32_t fingerprint) const { return fingerprint >> (32 - bits_); }
  std::string_view name_at(size_t number) const;
  // The slot holding the name, or the empty slot where it would go.
  size_t find_slot(std::string_view name, uint32_t fingerprint) const;
  void rehash(int bits);
  void append_name(std::string_view name);
  uint64_t* slots() const { return reinterpret_cast<uint64_t*>(slots_.data()); }
  const uint64_t* ends() const { return reinterpret_cast<const uint64_t*>(ends_.data()); }

  platform::PageBuffer slots_;
  int bits_ = 0;  // the table has 2^bits_ slots (none before the first insert)
  size_t count_ = 0;
  platform::PageBuffer names_;  // the names one after the other
  size_t names_used_ = 0;
  platform::PageBuffer ends_;  // where each name ends in names_, as uint64_t
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_NAME_SET_H_
