#ifndef PLATFORM_RECORDS_INDEXED_SEQUENCE_H_
#define PLATFORM_RECORDS_INDEXED_SEQUENCE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A sequence that inserts and removes at any place in O(log n) (a tree
// ordered by place, balanced by random priorities): for applying many
// changes by place at once, where a table would move its records each time.
template <typename T>
class IndexedSequence {
 public:
  explicit IndexedSequence(std::vector<T> items) {
    nodes_.reserve(items.size());
    for (T& item : items) nodes_.push_back({std::move(item), 0, kNone, kNone, 1});
    root_ = build(0, nodes_.size(), 0);
  }

  size_t size() const { return size_of(root_); }

  // The item becomes the index-th (the last when index is past the end).
  void insert(size_t index, T item) {
    nodes_.push_back({std::move(item), next_priority(), kNone, kNone, 1});
    const size_t added = nodes_.size() - 1;
    auto [left, right] = split(root_, index);
    root_ = merge(merge(left, added), right);
  }

  // Removes the index-th item when it equals `expected`, otherwise the first
  // one that does; false when there is none.
  bool erase(size_t index, const T& expected) {
    if (index >= size() || !(item_at(index) == expected)) {
      std::optional<size_t> found = find(expected);
      if (!found) return false;
      index = *found;
    }
    auto [left, rest] = split(root_, index);
    auto [gone, right] = split(rest, 1);
    (void)gone;
    root_ = merge(left, right);
    return true;
  }

  // The items in order; the sequence is spent.
  std::vector<T> take() {
    std::vector<T> out;
    out.reserve(size());
    std::vector<size_t> stack;
    for (size_t n = root_; n != kNone || !stack.empty();) {
      while (n != kNone) {
        stack.push_back(n);
        n = nodes_[n].left;
      }
      n = stack.back();
      stack.pop_back();
      out.push_back(std::move(nodes_[n].item));
      n = nodes_[n].right;
    }
    return out;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  struct Node {
    T item;
    uint32_t priority;
    size_t left;
    size_t right;
    size_t size;
  };

  size_t size_of(size_t n) const { return n == kNone ? 0 : nodes_[n].size; }
  void update(size_t n) { nodes_[n].size = 1 + size_of(nodes_[n].left) + size_of(nodes_[n].right); }

  uint32_t next_priority() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
  }

  // A balanced tree of nodes [first, end), its priorities falling with depth.
  size_t build(size_t first, size_t end, int depth) {
    if (first >= end) return kNone;
    const size_t mid = first + (end - first) / 2;
    nodes_[mid].priority = UINT32_MAX - static_cast<uint32_t>(depth) * (UINT32_MAX / 64);
    nodes_[mid].left = build(first, mid, depth + 1);
    nodes_[mid].right = build(mid + 1, end, depth + 1);
    update(mid);
    return mid;
  }

  // The first `count` items, and the rest.
  std::pair<size_t, size_t> split(size_t n, size_t count) {
    if (n == kNone) return {kNone, kNone};
    if (size_of(nodes_[n].left) >= count) {
      auto [left, right] = split(nodes_[n].left, count);
      nodes_[n].left = right;
      update(n);
      return {left, n};
    }
    auto [left, right] = split(nodes_[n].right, count - size_of(nodes_[n].left) - 1);
    nodes_[n].right = left;
    update(n);
    return {n, right};
  }

  size_t merge(size_t a, size_t b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
      nodes_[a].right = merge(nodes_[a].right, b);
      update(a);
      return a;
    }
    nodes_[b].left = merge(a, nodes_[b].left);
    update(b);
    return b;
  }

  const T& item_at(size_t index) const {
    size_t n = root_;
    for (;;) {
      const size_t left = size_of(nodes_[n].left);
      if (index < left) {
        n = nodes_[n].left;
      } else if (index == left) {
        return nodes_[n].item;
      } else {
        index -= left + 1;
        n = nodes_[n].right;
      }
    }
  }

  std::optional<size_t> find(const T& expected) const {
    size_t index = 0;
    std::vector<size_t> path;
    for (size_t n = root_; n != kNone || !path.empty();) {
      while (n != kNone) {
        path.push_back(n);
        n = nodes_[n].left;
      }
      n = path.back();
      path.pop_back();
      if (nodes_[n].item == expected) return index;
      ++index;
      n = nodes_[n].right;
    }
    return std::nullopt;
  }

  std::vector<Node> nodes_;
  size_t root_ = kNone;
  uint32_t seed_ = 2463534242u;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_INDEXED_SEQUENCE_H_
