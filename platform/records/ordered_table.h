#ifndef PLATFORM_RECORDS_ORDERED_TABLE_H_
#define PLATFORM_RECORDS_ORDERED_TABLE_H_

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace platform {

// An ordered in-memory table of records (values). Serves every table of the
// programs: append, insert at front, remove the first match, remove all,
// replace, and scans that stay valid while the record they stand on is
// removed or records are inserted at the front.
//
// A table made with a row function also keeps an index by row, so the records
// of a few rows are found without visiting the others.
template <typename T>
class OrderedTable {
 public:
  // Position of a record in table order; smaller comes first.
  using Seq = int64_t;
  using RowOf = std::function<int(const T&)>;

  OrderedTable() = default;
  explicit OrderedTable(RowOf row_of) : row_of_(std::move(row_of)) {}

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  void append(T record) { add(++back_, std::move(record)); }
  void insert_front(T record) { add(--front_, std::move(record)); }

  // Removes the first record (table order) the predicate accepts.
  template <typename Pred>
  bool remove_first(Pred&& accepts) {
    for (auto it = records_.begin(); it != records_.end(); ++it) {
      if (accepts(it->second)) {
        erase(it->first);
        return true;
      }
    }
    return false;
  }

  // Removes the first record equal to the given one.
  bool remove(const T& record) {
    return remove_first([&record](const T& r) { return r == record; });
  }

  // Removes every record the predicate accepts; returns how many.
  template <typename Pred>
  int remove_all_of(Pred&& accepts) {
    int removed = 0;
    for (auto it = records_.begin(); it != records_.end();) {
      auto next = std::next(it);
      if (accepts(it->second)) {
        erase(it->first);
        ++removed;
      }
      it = next;
    }
    return removed;
  }

  void remove_all() {
    records_.clear();
    rows_.clear();
    ++erasures_;
  }

  // Remove all, then append one record (the one-record tables).
  void replace(T record) {
    remove_all();
    append(std::move(record));
  }

  // Removes the record at that position (from inside a scan, the one it
  // stands on).
  void erase(Seq seq) {
    auto it = records_.find(seq);
    if (it == records_.end()) return;
    if (row_of_) {
      auto row = rows_.find(row_of_(it->second));
      row->second.erase(seq);
      if (row->second.empty()) rows_.erase(row);
    }
    records_.erase(it);
    ++erasures_;
  }

  const T* first() const { return records_.empty() ? nullptr : &records_.begin()->second; }

  template <typename Pred>
  const T* find_first(Pred&& accepts) const {
    for (const auto& [seq, record] : records_) {
      if (accepts(record)) return &record;
    }
    return nullptr;
  }

  // Visits the records in table order with visit(record, seq), which returns
  // false to stop. The visit may remove the record it stands on (erase(seq) or
  // any remove) and insert records at the front: every record after the
  // current one is still visited exactly once, and the inserted ones are not.
  template <typename Visit>
  void scan(Visit&& visit) {
    auto it = records_.begin();
    while (it != records_.end()) {
      Seq seq = it->first;
      auto next = std::next(it);
      uint64_t erasures = erasures_;
      T copy = it->second;
      if (!visit(static_cast<const T&>(copy), seq)) return;
      it = erasures == erasures_ ? next : records_.upper_bound(seq);
    }
  }

  // Visits, in table order, the records whose row lies in [first_row,
  // last_row], with the same guarantees as scan(). A table without a row
  // function visits every record: the visit must then test the row itself.
  template <typename Visit>
  void scan_rows(int first_row, int last_row, Visit&& visit) {
    std::vector<Seq> seqs = seqs_in_rows(first_row, last_row);
    for (Seq seq : seqs) {
      auto it = records_.find(seq);
      if (it == records_.end()) continue;  // removed by an earlier visit
      T copy = it->second;
      if (!visit(static_cast<const T&>(copy), seq)) return;
    }
  }

  // Read-only iteration in table order.
  template <typename Visit>
  void for_each(Visit&& visit) const {
    for (const auto& [seq, record] : records_) visit(record);
  }

  // Read-only iteration over the records of rows [first_row, last_row] in
  // table order (every record when the table has no row function).
  template <typename Visit>
  void for_each_in_rows(int first_row, int last_row, Visit&& visit) const {
    for (Seq seq : seqs_in_rows(first_row, last_row)) visit(records_.find(seq)->second);
  }

  std::vector<T> records() const {
    std::vector<T> out;
    out.reserve(records_.size());
    for (const auto& [seq, record] : records_) out.push_back(record);
    return out;
  }

  bool operator==(const OrderedTable& other) const { return records() == other.records(); }

 private:
  void add(Seq seq, T record) {
    if (row_of_) rows_[row_of_(record)].insert(seq);
    records_.emplace(seq, std::move(record));
  }

  std::vector<Seq> seqs_in_rows(int first_row, int last_row) const {
    std::vector<Seq> seqs;
    if (!row_of_) {
      for (const auto& [seq, record] : records_) seqs.push_back(seq);
      return seqs;
    }
    for (auto row = rows_.lower_bound(first_row); row != rows_.end() && row->first <= last_row;
         ++row) {
      seqs.insert(seqs.end(), row->second.begin(), row->second.end());
    }
    std::sort(seqs.begin(), seqs.end());
    return seqs;
  }

  std::map<Seq, T> records_;
  RowOf row_of_;
  std::map<int, std::set<Seq>> rows_;
  Seq front_ = 0;
  Seq back_ = 0;
  uint64_t erasures_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_ORDERED_TABLE_H_
