#include "formdraw/files/name_set.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace formdraw {

namespace {

constexpr int kFirstBits = 6;
// 2^32 slots at most, so that the place of a slot always comes from its
// fingerprint; the names fill half of them at most.
constexpr int kMaxBits = 32;
constexpr size_t kFirstNameBytes = 4096;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

uint64_t load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

uint32_t load32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Both hold only what was written into them, so a buffer to start with need
// not be cleared.
void make_room(platform::PageBuffer& buffer, size_t bytes) {
  if (buffer.data() == nullptr) {
    buffer = platform::PageBuffer(bytes, platform::PageBuffer::Fill::any);
  } else {
    buffer.grow(bytes);
  }
}

// The fewest bits whose table holds `names` at half load or less.
int bits_for(size_t names) {
  int bits = kFirstBits;
  while (bits < kMaxBits && (size_t{1} << bits) < names * 2) ++bits;
  return bits;
}

}  // namespace

uint64_t NameSet::hash(std::string_view name) {
  // Eight bytes at a time; the bytes after the last whole word come in one
  // more load of fixed size (reaching back over bytes already taken), so no
  // byte-by-byte loop runs. The final mix spreads every byte over all bits.
  const char* p = name.data();
  const size_t n = name.size();
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
  auto take = [&h](uint64_t word) {
    h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  };
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) take(load64(p + i));
    if (i < n) take(load64(p + n - 8));
  } else if (n >= 4) {
    take(load32(p) | static_cast<uint64_t>(load32(p + n - 4)) << 32);
  } else if (n > 0) {
    take(static_cast<uint8_t>(p[0]) | static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 |
         static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << 16);
  }
  return mix(h);
}

void NameSet::prefetch(uint64_t hash) const {
  if (bits_ > 0) __builtin_prefetch(&slots()[home(fingerprint(hash))]);
}

std::string_view NameSet::name_at(size_t number) const {
  size_t start = number == 0 ? 0 : ends()[number - 1];
  return std::string_view(names_.data() + start, ends()[number] - start);
}

size_t NameSet::find_slot(std::string_view name, uint32_t fingerprint) const {
  const uint64_t* table = slots();
  size_t mask = (size_t{1} << bits_) - 1;
  for (size_t i = home(fingerprint);; i = (i + 1) & mask) {
    uint64_t slot = table[i];
    if (slot == 0) return i;
    if (static_cast<uint32_t>(slot >> 32) == fingerprint &&
        name_at(static_cast<uint32_t>(slot)) == name) {
      return i;
    }
  }
}

void NameSet::rehash(int bits) {
  platform::PageBuffer old = std::move(slots_);
  size_t old_size = bits_ == 0 ? 0 : size_t{1} << bits_;
  bits_ = bits;
  slots_ = platform::PageBuffer((size_t{1} << bits_) * sizeof(uint64_t));  // zeroed: all empty
  uint64_t* table = slots();
  const uint64_t* old_table = reinterpret_cast<const uint64_t*>(old.data());
  size_t mask = (size_t{1} << bits_) - 1;
  for (size_t j = 0; j < old_size; ++j) {
    uint64_t slot = old_table[j];
    if (slot == 0) continue;
    size_t i = home(static_cast<uint32_t>(slot >> 32));
    while (table[i] != 0) i = (i + 1) & mask;
    table[i] = slot;
  }
}

void NameSet::reserve(size_t names) {
  int bits = bits_for(names);
  if (bits > bits_) rehash(bits);
  // Room for names of a usual length; the text grows if they are longer.
  constexpr size_t kUsualNameBytes = 16;
  make_room(ends_, names * sizeof(uint64_t));
  make_room(names_, names * kUsualNameBytes);
}

void NameSet::append_name(std::string_view name) {
  if (names_.size() - names_used_ < name.size()) {
    make_room(names_, std::max({kFirstNameBytes, 2 * names_.size(), names_used_ + name.size()}));
  }
  if ((count_ + 1) * sizeof(uint64_t) > ends_.size()) {
    make_room(ends_, std::max(kFirstNameBytes, 2 * ends_.size()));
  }
  if (!name.empty()) std::memcpy(names_.data() + names_used_, name.data(), name.size());
  names_used_ += name.size();
  reinterpret_cast<uint64_t*>(ends_.data())[count_++] = names_used_;
}

bool NameSet::insert(std::string_view name, uint64_t hash) {
  if (bits_ == 0 || (count_ + 1) * 2 > (size_t{1} << bits_)) {
    if (bits_ == kMaxBits) throw std::length_error("too many names");
    rehash(bits_ == 0 ? kFirstBits : bits_ + 1);
  }
  uint32_t fp = fingerprint(hash);
  size_t i = find_slot(name, fp);
  uint64_t* table = slots();
  if (table[i] != 0) return false;
  table[i] = static_cast<uint64_t>(fp) << 32 | count_;
  append_name(name);
  return true;
}

bool NameSet::contains(std::string_view name) const {
  return bits_ != 0 && slots()[find_slot(name, fingerprint(hash(name)))] != 0;
}

void NameSet::clear() {
  slots_.reset();
  bits_ = 0;
  count_ = 0;
  names_.reset();
  names_used_ = 0;
  ends_.reset();
}

}  // namespace formdraw
