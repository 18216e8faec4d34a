#include "formdraw/layout/name_set.h"

#include <cstring>
#include <stdexcept>

namespace formdraw {

namespace {

constexpr int kFirstBits = 6;
// 2^32 slots at most, so that the place of a slot always comes from its
// fingerprint; the names fill half of them at most.
constexpr int kMaxBits = 32;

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
  if (bits_ > 0) __builtin_prefetch(&slots_[home(fingerprint(hash))]);
}

std::string_view NameSet::name_at(size_t number) const {
  size_t start = number == 0 ? 0 : ends_[number - 1];
  return std::string_view(names_).substr(start, ends_[number] - start);
}

size_t NameSet::find_slot(std::string_view name, uint32_t fingerprint) const {
  size_t mask = (size_t{1} << bits_) - 1;
  for (size_t i = home(fingerprint);; i = (i + 1) & mask) {
    uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if (static_cast<uint32_t>(slot >> 32) == fingerprint &&
        name_at(static_cast<uint32_t>(slot)) == name) {
      return i;
    }
  }
}

void NameSet::grow() {
  std::unique_ptr<uint64_t[]> old = std::move(slots_);
  size_t old_size = bits_ == 0 ? 0 : size_t{1} << bits_;
  bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
  slots_ = std::make_unique<uint64_t[]>(size_t{1} << bits_);  // zeroed: all empty
  size_t mask = (size_t{1} << bits_) - 1;
  for (size_t j = 0; j < old_size; ++j) {
    uint64_t slot = old[j];
    if (slot == 0) continue;
    size_t i = home(static_cast<uint32_t>(slot >> 32));
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

bool NameSet::insert(std::string_view name, uint64_t hash) {
  if (bits_ == 0 || (ends_.size() + 1) * 2 > (size_t{1} << bits_)) {
    if (bits_ == kMaxBits) throw std::length_error("too many names");
    grow();
  }
  uint32_t fp = fingerprint(hash);
  size_t i = find_slot(name, fp);
  if (slots_[i] != 0) return false;
  slots_[i] = static_cast<uint64_t>(fp) << 32 | ends_.size();
  names_.append(name);
  ends_.push_back(names_.size());
  return true;
}

bool NameSet::contains(std::string_view name) const {
  return bits_ != 0 && slots_[find_slot(name, fingerprint(hash(name)))] != 0;
}

void NameSet::clear() {
  slots_.reset();
  bits_ = 0;
  names_.clear();
  ends_.clear();
}

}  // namespace formdraw
