/*
 * Keeps undo and redo as two stacks of steps. begin_step has the logged tables write their changes
 * into current_; end_step stops that, drops a step without changes and moves any other onto done_.
 * undo replays the newest done step backwards and moves it to undone_, and redo does the reverse.
 * Both must run outside a begin_step/end_step pair, or the tables would log the replay itself as
 * new changes.
 */
#include "formdraw/editor/layout_history.h"

#include <string>
#include <type_traits>

namespace formdraw {

namespace {

// A model without a cursor record gives a default RowCol, so a step has a cursor to return to
// either way.
RowCol cursor_of(const LayoutModel& model) {
  const RowCol* cursor = model.mycursord.first();
  return cursor == nullptr ? RowCol{} : *cursor;
}

// The text pieces' changes are kept with their texts cut.
template <typename T>
constexpr bool kCutTexts = std::is_same_v<T, TxtField>;
// A step keeps one list of cuts, so one logged table at most has them.
static_assert([]<size_t... K>(std::index_sequence<K...>) {
  return ((kCutTexts<typename per_table::TableAt<per_table::kLogged[K]>::Shape> ? 1 : 0) + ... +
          0) <= 1;
}(std::make_index_sequence<per_table::kLogged.size()>{}));

// Has the logged tables log their changes into `step`, or (`on` false) no
// longer.
void log_changes(LayoutModel& model, LayoutStep& step, bool on) {
  for_each_logged_table(step.changes, [&model, on](const auto& table, auto& changes) {
    (model.*table.member).record_changes(on ? &changes : nullptr);
  });
}

size_t extra_bytes(const std::string& text) {
  // Short texts live inside the string itself.
  return text.capacity() > sizeof(std::string) - 1 ? text.capacity() + 1 : 0;
}
size_t extra_bytes(const Field& f) { return extra_bytes(f.name); }
size_t extra_bytes(const TxtField& t) { return extra_bytes(t.text); }
// Overload resolution prefers the non-template versions above for strings, fields and text pieces;
// the records of the other logged tables come here and count only their own size.
template <typename T>
size_t extra_bytes(const T&) {
  return 0;
}

template <typename T>
size_t bytes_of(const platform::TableChanges<T>& changes) {
  // Capacity rather than size, because the spare elements of the vector are allocated too.
  size_t bytes = changes.capacity() * sizeof(platform::TableChange<T>);
  for (const platform::TableChange<T>& c : changes) bytes += extra_bytes(c.record);
  return bytes;
}

size_t bytes_of(const LayoutStep& step) {
  // The step's own size is included here, which is why LayoutHistory::bytes subtracts it again.
  size_t bytes = sizeof(LayoutStep) + step.text_cuts.capacity() * sizeof(TextCut);
  for_each_logged_table(step.changes,
                        [&bytes](const auto&, const auto& changes) { bytes += bytes_of(changes); });
  return bytes;
}

}  // namespace

// Looks only at the logged changes, not at the two cursors, so a key that logs nothing leaves no
// step to undo.
bool LayoutStep::empty() const {
  bool empty = true;
  for_each_logged_table(
      changes, [&empty](const auto&, const auto& logged) { empty = empty && logged.empty(); });
  return empty;
}

void LayoutHistory::begin_step(LayoutModel& model) {
  // A step still open is closed and kept first; resetting current_ below would otherwise lose what
  // it had logged.
  if (recording_) end_step(model);
  current_ = LayoutStep{};
  current_.cursor_before = cursor_of(model);
  // Only the one-record tables are copied whole, which stays cheap; end_step compares them with
  // what they hold then.
  for_each_logged_table(before_, [&model](const auto& table, auto& before) {
    if (table.undo == Undo::single) before = (model.*table.member).records();
  });
  // The tables get the addresses of the lists inside current_, so this object has to stay in place
  // until end_step detaches them.
  log_changes(model, current_, true);
  recording_ = true;
}

void LayoutHistory::end_step(LayoutModel& model) {
  if (!recording_) return;
  recording_ = false;
  log_changes(model, current_, false);
  // Shift+F10 that leaves the window as it was, say, replaces the records
  // with equal ones.
  for_each_logged_table(
      before_, current_.changes, [&model](const auto& table, const auto& before, auto& changes) {
        // Replacing a record by an equal one logs changes although nothing differs. Clearing them
        // lets the step count as empty.
        if (table.undo == Undo::single && (model.*table.member).records() == before) {
          changes.clear();
        }
      });
  // Returning before undone_ is cleared means that a key without effect does not cost the user the
  // redo steps.
  if (current_.empty()) return;
  for_each_logged_table(current_.changes, [this](const auto& table, auto& changes) {
    if constexpr (kCutTexts<typename std::remove_cvref_t<decltype(table)>::Shape>) {
      // Runs after logging has stopped, since it edits the logged list; undo and redo need the
      // cuts it returns to rebuild the full texts.
      current_.text_cuts = cut_texts(changes);
    }
  });
  current_.cursor_after = cursor_of(model);
  done_.push_back(std::move(current_));
  undone_.clear();
}

const LayoutStep* LayoutHistory::undo(LayoutModel& model) {
  // With a floor of 1 and three steps done, two can be taken back; the third call finds one step
  // left and returns nullptr.
  if (done_.size() <= floor_) return nullptr;
  LayoutStep& step = done_.back();
  for_each_logged_table(step.changes, [&model, &step](const auto& table, const auto& changes) {
    auto& records = model.*table.member;
    if constexpr (kCutTexts<typename std::remove_cvref_t<decltype(table)>::Shape>) {
      take_back_cut(records, changes, step.text_cuts);
    } else {
      records.take_back(changes);
    }
  });
  // `step` refers to the last element of done_, so it is moved out before pop_back destroys that
  // element. The returned pointer is good only until undone_ changes, that is, until the next
  // undo, redo or kept step.
  undone_.push_back(std::move(step));
  done_.pop_back();
  return &undone_.back();
}

const LayoutStep* LayoutHistory::redo(LayoutModel& model) {
  if (undone_.empty()) return nullptr;
  LayoutStep& step = undone_.back();
  for_each_logged_table(step.changes, [&model, &step](const auto& table, const auto& changes) {
    auto& records = model.*table.member;
    if constexpr (kCutTexts<typename std::remove_cvref_t<decltype(table)>::Shape>) {
      make_again_cut(records, changes, step.text_cuts);
    } else {
      records.make_again(changes);
    }
  });
  done_.push_back(std::move(step));
  undone_.pop_back();
  return &done_.back();
}

// undo never shrinks done_ below this count, so the floor cannot exceed the number of steps.
void LayoutHistory::make_floor() { floor_ = done_.size(); }

void LayoutHistory::clear() {
  floor_ = 0;
  done_.clear();
  // clear() alone keeps the vector's capacity, which bytes() would go on counting.
  done_.shrink_to_fit();
  undone_.clear();
  undone_.shrink_to_fit();
}

size_t LayoutHistory::bytes() const {
  // The capacities already cover the step objects themselves, so each loop below adds only what a
  // step holds outside its own object.
  size_t bytes = (done_.capacity() + undone_.capacity()) * sizeof(LayoutStep);
  for (const LayoutStep& step : done_) bytes += bytes_of(step) - sizeof(LayoutStep);
  for (const LayoutStep& step : undone_) bytes += bytes_of(step) - sizeof(LayoutStep);
  return bytes;
}

}  // namespace formdraw
