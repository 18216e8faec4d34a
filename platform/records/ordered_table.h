#ifndef PLATFORM_RECORDS_ORDERED_TABLE_H_
#define PLATFORM_RECORDS_ORDERED_TABLE_H_

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/records/indexed_sequence.h"
#include "platform/records/table_change.h"

namespace platform {

// An ordered in-memory table of records (values). Serves every table of the
// programs: append, insert at front, remove the first match, remove all,
// replace, and scans that stay valid while the record they stand on is
// removed or records are inserted at the front.
//
// A table made with a row function also keeps an index by row, so the records
// of a few rows are found without visiting the others: each row's records are
// linked in table order, so adding at either end and removing stay O(1) even
// when one row holds most of the table.
//
// Records live in a std::deque, so appending, inserting at the front and
// finding a record by its position are O(1) and a growing table never moves
// its records; a removed record leaves a hole that the table closes once
// holes outnumber records. That renumbers the positions (Seq): a Seq is valid
// from the scan that gave it until the table is next changed outside a scan.
//
// A table may be given a change log: while it has one, every record that
// comes in or goes is written to it with its place in table order, so that
// the changes can be taken back (take_back) and made again (make_again).
template <typename T>
class OrderedTable {
 public:
  // Position of a record in table order; smaller comes first.
  using Seq = int64_t;
  // A plain function (a lambda without captures will do): asked for every
  // record stored, so no call through a std::function.
  using RowOf = int (*)(const T&);

  OrderedTable() = default;
  explicit OrderedTable(RowOf row_of) : row_of_(row_of) {}

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // A record handed over is moved straight into its slot.
  void append(T&& record) {
    if (log_.to != nullptr) log_.to->push_back({true, live_, record, end_seq()});
    raw_append(std::move(record));
  }
  void append(const T& record) { append(T(record)); }

  void insert_front(T&& record) {
    if (log_.to != nullptr) log_.to->push_back({true, 0, record, first_ - 1});
    raw_insert_front(std::move(record));
  }
  void insert_front(const T& record) { insert_front(T(record)); }

  // Puts a record at the index-th place in table order (0 is the front; an
  // index past the end appends), as when a removed record is put back where
  // it was. Where the record left a gap that is still open this is O(1) (and
  // a walk of the record's row); otherwise the table is rebuilt.
  void insert_at(size_t index, T record) { insert_at(index, std::move(record), kEnd); }

  // Removes the index-th record when it equals `expected`, otherwise the
  // first record that does; false when there is none.
  bool erase_at(size_t index, const T& expected) {
    Seq seq = index < live_ ? seq_at(index) : kEnd;
    if (seq == kEnd || !(slot(seq)->value == expected)) {
      seq = first_seq();
      while (seq != kEnd && !(slot(seq)->value == expected)) seq = next_seq(seq);
      if (seq == kEnd) return false;
    }
    erase(seq);
    return true;
  }

  // While `log` is set (nullptr ends it), every change is added to it.
  void record_changes(TableChanges<T>* log) { log_.to = log; }

  // Takes back the changes of a log, newest first, or makes them again,
  // oldest first; neither is logged. The table must hold what it held when
  // the log was written (after them, or before them); a record that has gone
  // meanwhile is passed over.
  void take_back(std::span<const TableChange<T>> changes) {
    if (changes.size() > kBulkChanges) {
      replay_in_bulk(changes, /*back=*/true);
      return;
    }
    TableChanges<T>* log = std::exchange(log_.to, nullptr);
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
      if (c->inserted) {
        erase_at(c->index, c->record);
      } else {
        insert_at(c->index, T(c->record), c->place);
      }
    }
    log_.to = log;
  }
  void make_again(std::span<const TableChange<T>> changes) {
    if (changes.size() > kBulkChanges) {
      replay_in_bulk(changes, /*back=*/false);
      return;
    }
    TableChanges<T>* log = std::exchange(log_.to, nullptr);
    for (const TableChange<T>& c : changes) {
      if (c.inserted) {
        insert_at(c.index, T(c.record), c.place);
      } else {
        erase_at(c.index, c.record);
      }
    }
    log_.to = log;
  }

 private:
  // More changes than this (a line deleted above most of a large layout)
  // are taken back or made again in one pass over the whole table, since
  // one by one each could cost a rebuild once the table closed its holes.
  static constexpr size_t kBulkChanges = 256;

  void replay_in_bulk(std::span<const TableChange<T>> changes, bool back) {
    std::vector<T> current;
    current.reserve(live_);
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].live()) current.push_back(std::move(slots_[i].value));
    }
    IndexedSequence<T> sequence(std::move(current));
    auto apply = [&sequence](const TableChange<T>& c, bool insert) {
      if (insert) {
        sequence.insert(c.index, c.record);
      } else {
        sequence.erase(c.index, c.record);
      }
    };
    if (back) {
      for (auto c = changes.rbegin(); c != changes.rend(); ++c) apply(*c, !c->inserted);
    } else {
      for (const TableChange<T>& c : changes) apply(c, c.inserted);
    }
    std::vector<T> records = sequence.take();
    first_ = end_seq() + 1;
    slots_.clear();
    live_ = 0;
    holes_ = 0;
    hole_seqs_.clear();
    rows_.clear();
    cache_.valid = false;
    for (T& record : records) raw_append(std::move(record));
  }

  // `hint`: the place the record had, tried first.
  void insert_at(size_t index, T&& record, Seq hint) {
    index = std::min(index, live_);
    if (log_.to == nullptr) {
      put_at(index, std::move(record), hint);
      return;
    }
    T logged = record;
    const Seq at = put_at(index, std::move(record), hint);
    log_.to->push_back({true, index, std::move(logged), at});
  }

  void raw_append(T&& record) {
    Seq seq = end_seq();
    Slot& added = slots_.emplace_back(std::move(record));
    ++live_;
    if (row_of_) link_last(seq, row_of_(added.value));
  }

  void raw_insert_front(T&& record) {
    Slot& added = slots_.emplace_front(std::move(record));
    --first_;
    ++live_;
    if (row_of_) link_first(first_, row_of_(added.value));
  }

 public:
  // Removes the first record (table order) the predicate accepts.
  template <typename Pred>
  bool remove_first(Pred&& accepts) {
    for (Seq seq = first_seq(); seq != kEnd; seq = next_seq(seq)) {
      if (accepts(slot(seq)->value)) {
        erase(seq);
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
    ++scanning_;  // no closing of holes while walking
    for (Seq seq = first_seq(); seq != kEnd; seq = next_seq(seq)) {
      if (accepts(slot(seq)->value)) {
        erase(seq);
        ++removed;
      }
    }
    --scanning_;
    maybe_compact();
    return removed;
  }

  void remove_all() {
    if (log_.to != nullptr) {
      for (Seq seq = first_seq(); seq != kEnd; seq = next_seq(seq)) {
        log_.to->push_back({false, 0, slot(seq)->value, seq});
      }
    }
    // Positions go on counting past the old records, so a scan that empties
    // the table never meets the records added after it, front or back.
    first_ = end_seq() + 1;
    slots_.clear();
    live_ = 0;
    holes_ = 0;
    hole_seqs_.clear();
    rows_.clear();
    cache_.valid = false;
  }

  // Remove all, then append one record (the one-record tables).
  void replace(T record) {
    remove_all();
    append(std::move(record));
  }

  // Removes the record at that position (from inside a scan, the one it
  // stands on).
  void erase(Seq seq) {
    Slot* s = slot(seq);
    if (s == nullptr || !s->live()) return;
    if (log_.to != nullptr) log_.to->push_back({false, index_of(seq), s->value, seq});
    if (row_of_) unlink(seq, row_of_(s->value));
    s->prev_step = kRemovedStep;
    s->value = T{};
    --live_;
    ++holes_;
    hole_seqs_.insert(std::upper_bound(hole_seqs_.begin(), hole_seqs_.end(), seq), seq);
    maybe_compact();
  }

  // The index-th record in table order, or nullptr past the end.
  const T* at(size_t index) const { return index < live_ ? &slot(seq_at(index))->value : nullptr; }

  const T* first() const {
    Seq seq = first_seq();
    return seq == kEnd ? nullptr : &slot(seq)->value;
  }

  // The last record in table order (the one just appended), or nullptr.
  const T* last() const {
    for (size_t i = slots_.size(); i > 0; --i) {
      if (slots_[i - 1].live()) return &slots_[i - 1].value;
    }
    return nullptr;
  }

  template <typename Pred>
  const T* find_first(Pred&& accepts) const {
    for (Seq seq = first_seq(); seq != kEnd; seq = next_seq(seq)) {
      if (accepts(slot(seq)->value)) return &slot(seq)->value;
    }
    return nullptr;
  }

  // Visits the records in table order with visit(record, seq), which returns
  // false to stop. The visit may remove the record it stands on (erase(seq) or
  // any remove) and insert records at the front: every record after the
  // current one is still visited exactly once, and the inserted ones are not;
  // nor are records appended during the scan.
  template <typename Visit>
  void scan(Visit&& visit) {
    ++scanning_;
    const Seq last = end_seq() - 1;
    for (Seq seq = first_seq(); seq != kEnd && seq <= last; seq = next_seq(seq)) {
      T copy = slot(seq)->value;
      if (!visit(static_cast<const T&>(copy), seq)) break;
    }
    --scanning_;
    maybe_compact();
  }

  // Visits, in table order, the records whose row lies in [first_row,
  // last_row], with the same guarantees as scan(). A table without a row
  // function visits every record: the visit must then test the row itself.
  template <typename Visit>
  void scan_rows(int first_row, int last_row, Visit&& visit) {
    std::vector<Seq> seqs = seqs_in_rows(first_row, last_row);
    ++scanning_;
    for (Seq seq : seqs) {
      const Slot* s = slot(seq);
      if (s == nullptr || !s->live()) continue;  // removed by an earlier visit
      T copy = s->value;
      if (!visit(static_cast<const T&>(copy), seq)) break;
    }
    --scanning_;
    maybe_compact();
  }

  // Read-only iteration in table order.
  template <typename Visit>
  void for_each(Visit&& visit) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      if (s.live()) visit(s.value);
    }
  }

  // Read-only iteration over the records of rows [first_row, last_row] in
  // table order (every record when the table has no row function).
  template <typename Visit>
  void for_each_in_rows(int first_row, int last_row, Visit&& visit) const {
    if (row_of_ && first_row == last_row) {
      // One row's list is in table order already.
      auto row = rows_.find(first_row);
      if (row == rows_.end()) return;
      for (Seq seq = row->second.first; seq != kEnd;) {
        const Slot* s = slot(seq);
        visit(s->value);
        seq = s->next_step == 0 ? kEnd : seq + s->next_step;
      }
      return;
    }
    for (Seq seq : seqs_in_rows(first_row, last_row)) visit(slot(seq)->value);
  }

  std::vector<T> records() const {
    std::vector<T> out;
    out.reserve(live_);
    for_each([&out](const T& record) { out.push_back(record); });
    return out;
  }

  bool operator==(const OrderedTable& other) const { return records() == other.records(); }

 private:
  static constexpr Seq kEnd = INT64_MIN;
  static constexpr int32_t kRemovedStep = INT32_MIN;

  // A record, and its neighbours among the live records of its row, so that
  // the index by row costs no storage of its own per record and adding at
  // either end or removing is O(1). A neighbour is kept as the step from
  // this record's position to its own (0: none, this end of the row), which
  // stays true when positions shift and fits in 32 bits, as a table never
  // spans more positions than that. A removed record's slot is marked in its
  // first link, which it no longer needs; 56 bytes for the common record
  // shapes.
  struct Slot {
    explicit Slot(T&& record) : value(std::move(record)) {}
    bool live() const { return prev_step != kRemovedStep; }
    T value;
    int32_t prev_step = 0;
    int32_t next_step = 0;
  };

  Seq prev_in_row(Seq seq) const {
    const int32_t step = slot(seq)->prev_step;
    return step == 0 ? kEnd : seq + step;
  }
  Seq next_in_row(Seq seq) const {
    const int32_t step = slot(seq)->next_step;
    return step == 0 ? kEnd : seq + step;
  }
  static int32_t step_to(Seq from, Seq to) {
    return to == kEnd ? 0 : static_cast<int32_t>(to - from);
  }
  void set_prev_in_row(Seq seq, Seq prev) { slot(seq)->prev_step = step_to(seq, prev); }
  void set_next_in_row(Seq seq, Seq next) { slot(seq)->next_step = step_to(seq, next); }
  // The first and last live record of a row.
  struct RowEnds {
    Seq first = kEnd;
    Seq last = kEnd;
  };
  using RowMap = std::map<int, RowEnds>;

  // Slot i has position first_ + i.
  Seq end_seq() const { return first_ + static_cast<Seq>(slots_.size()); }

  Slot* slot(Seq seq) {
    return const_cast<Slot*>(static_cast<const OrderedTable*>(this)->slot(seq));
  }
  const Slot* slot(Seq seq) const {
    if (seq < first_ || seq >= end_seq()) return nullptr;
    return &slots_[static_cast<size_t>(seq - first_)];
  }

  Seq first_seq() const { return next_seq(first_ - 1); }

  // The first live position after seq, or kEnd.
  Seq next_seq(Seq seq) const {
    Seq i = seq < first_ ? 0 : seq - first_ + 1;
    for (; i < static_cast<Seq>(slots_.size()); ++i) {
      if (slots_[static_cast<size_t>(i)].live()) return first_ + i;
    }
    return kEnd;
  }

  void maybe_compact() {
    if (scanning_ > 0 || holes_ < 64 || holes_ < live_) return;
    rebuild(nullptr, 0);
  }

  // Closes every hole; with `added`, that record comes in at the index-th
  // place of table order.
  void rebuild(T* added, size_t index) {
    std::deque<Slot> kept;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (added != nullptr && kept.size() == index) kept.emplace_back(std::move(*added));
      if (slots_[i].live()) kept.emplace_back(std::move(slots_[i].value));
    }
    if (added != nullptr && kept.size() == index) kept.emplace_back(std::move(*added));
    if (added != nullptr) ++live_;
    slots_ = std::move(kept);
    first_ = 1;
    holes_ = 0;
    hole_seqs_.clear();
    if (row_of_) {
      rows_.clear();
      cache_.valid = false;
      for (size_t i = 0; i < slots_.size(); ++i) {
        link_last(first_ + static_cast<Seq>(i), row_of_(slots_[i].value));
      }
    }
  }

  // The place in table order of the live record at seq: its position less
  // the holes before it.
  size_t index_of(Seq seq) const {
    const size_t holes_before = static_cast<size_t>(
        std::lower_bound(hole_seqs_.begin(), hole_seqs_.end(), seq) - hole_seqs_.begin());
    return static_cast<size_t>(seq - first_) - holes_before;
  }

  // The position of the index-th live record (index < size()): the first
  // position with index + 1 live records up to it, which lies at most
  // holes_ places after first_ + index.
  Seq seq_at(size_t index) const {
    auto live_up_to = [this](Seq seq) {
      const size_t holes = static_cast<size_t>(
          std::upper_bound(hole_seqs_.begin(), hole_seqs_.end(), seq) - hole_seqs_.begin());
      return static_cast<size_t>(seq - first_ + 1) - holes;
    };
    Seq low = first_ + static_cast<Seq>(index);
    Seq high = low + static_cast<Seq>(holes_);
    while (low < high) {
      const Seq mid = low + (high - low) / 2;
      if (live_up_to(mid) >= index + 1) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  }

  // Puts the record in; returns its position.
  Seq put_at(size_t index, T&& record, Seq hint) {
    // A hole between the neighbours-to-be takes the record in: the one it
    // left when there is one, since records taken back one after the other
    // may share a gap.
    const Seq prev = index == 0 ? first_ - 1 : seq_at(index - 1);
    const Seq next = index >= live_ ? end_seq() : seq_at(index);
    auto hole = std::lower_bound(hole_seqs_.begin(), hole_seqs_.end(), next);
    if (hint > prev && hint < next) {
      auto at = std::lower_bound(hole_seqs_.begin(), hole_seqs_.end(), hint);
      if (at != hole_seqs_.end() && *at == hint) hole = at + 1;
    }
    if (hole != hole_seqs_.begin() && *(hole - 1) > prev) {
      const Seq seq = *(hole - 1);
      hole_seqs_.erase(hole - 1);
      revive(seq, std::move(record));
      return seq;
    }
    if (index >= live_) {
      raw_append(std::move(record));
      return end_seq() - 1;
    }
    if (index == 0) {
      raw_insert_front(std::move(record));
      return first_;
    }
    rebuild(&record, index);
    return seq_at(index);
  }

  void revive(Seq seq, T&& record) {
    Slot* s = slot(seq);
    s->value = std::move(record);
    s->prev_step = 0;
    s->next_step = 0;
    --holes_;
    ++live_;
    if (row_of_) link_in_order(seq, row_of_(s->value));
  }

  // Links seq into its row's list before the first record of the row that
  // comes after it.
  void link_in_order(Seq seq, int row) {
    RowEnds& ends = row_ends(row);
    Seq after = ends.first;
    while (after != kEnd && after < seq) after = next_in_row(after);
    const Seq before = after == kEnd ? ends.last : prev_in_row(after);
    set_prev_in_row(seq, before);
    set_next_in_row(seq, after);
    if (before == kEnd) {
      ends.first = seq;
    } else {
      set_next_in_row(before, seq);
    }
    if (after == kEnd) {
      ends.last = seq;
    } else {
      set_prev_in_row(after, seq);
    }
  }

  // The row's ends, made when missing; records come row by row, so the last
  // row is kept at hand.
  RowEnds& row_ends(int row) {
    if (!cache_.valid || cache_.row != row) {
      cache_.it = rows_.try_emplace(row).first;
      cache_.row = row;
      cache_.valid = true;
    }
    return cache_.it->second;
  }

  // seq is the table's last position.
  void link_last(Seq seq, int row) {
    RowEnds& ends = row_ends(row);
    set_prev_in_row(seq, ends.last);
    if (ends.last == kEnd) {
      ends.first = seq;
    } else {
      set_next_in_row(ends.last, seq);
    }
    ends.last = seq;
  }

  // seq is the table's first position.
  void link_first(Seq seq, int row) {
    RowEnds& ends = row_ends(row);
    set_next_in_row(seq, ends.first);
    if (ends.first == kEnd) {
      ends.last = seq;
    } else {
      set_prev_in_row(ends.first, seq);
    }
    ends.first = seq;
  }

  void unlink(Seq seq, int row) {
    auto it = rows_.find(row);
    if (it == rows_.end()) return;
    RowEnds& ends = it->second;
    const Seq prev = prev_in_row(seq);
    const Seq next = next_in_row(seq);
    if (prev == kEnd) {
      ends.first = next;
    } else {
      set_next_in_row(prev, next);
    }
    if (next == kEnd) {
      ends.last = prev;
    } else {
      set_prev_in_row(next, prev);
    }
    Slot* s = slot(seq);
    s->prev_step = s->next_step = 0;
    if (ends.first == kEnd) {
      if (cache_.valid && cache_.it == it) cache_.valid = false;
      rows_.erase(it);
    }
  }

  std::vector<Seq> seqs_in_rows(int first_row, int last_row) const {
    std::vector<Seq> seqs;
    if (!row_of_) {
      for (Seq seq = first_seq(); seq != kEnd; seq = next_seq(seq)) seqs.push_back(seq);
      return seqs;
    }
    if (first_row > last_row) return seqs;
    auto row = rows_.lower_bound(first_row);
    auto end = rows_.upper_bound(last_row);
    bool one_row = row != rows_.end() && std::next(row) == end;
    for (; row != end; ++row) {
      for (Seq seq = row->second.first; seq != kEnd; seq = next_in_row(seq)) {
        seqs.push_back(seq);
      }
    }
    if (!one_row) std::sort(seqs.begin(), seqs.end());
    return seqs;
  }

  std::deque<Slot> slots_;
  Seq first_ = 1;
  size_t live_ = 0;
  size_t holes_ = 0;
  // The positions of the holes, ascending.
  std::vector<Seq> hole_seqs_;
  int scanning_ = 0;
  RowOf row_of_ = nullptr;
  // Each row's first and last record; the records between are linked
  // through their slots in table order.
  RowMap rows_;
  // The last row used; a copied table starts without it (the iterator would
  // point into the other table's index).
  struct RowCache {
    typename RowMap::iterator it;
    int row = 0;
    bool valid = false;
    RowCache() = default;
    RowCache(const RowCache&) {}
    RowCache& operator=(const RowCache&) {
      valid = false;
      return *this;
    }
  };
  RowCache cache_;
  // Where changes are logged; a copied table has no log of its own.
  struct ChangeLog {
    TableChanges<T>* to = nullptr;
    ChangeLog() = default;
    ChangeLog(const ChangeLog&) {}
    ChangeLog& operator=(const ChangeLog&) { return *this; }
  };
  ChangeLog log_;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_ORDERED_TABLE_H_
