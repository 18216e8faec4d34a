/*
 * Turns the change logs of the model's tables into steps that can be taken back and made again.
 * Between begin_step and end_step the five tables log straight into current_; end_step detaches
 * the logs, drops changes that cancel out and moves the rest onto done_. Undo and redo apply the
 * last step of one stack to the model and move it to the other, so each stack's end is the next
 * step to use. Both must run outside a recording, or their own table changes would be logged too.
 */
#include "formdraw/editor/layout_history.h"

#include <string>

namespace formdraw {

namespace {

RowCol cursor_of(const LayoutModel& model) {
  const RowCol* cursor = model.mycursord.first();
  return cursor == nullptr ? RowCol{} : *cursor;
}

void stop_logging(LayoutModel& model) {
  model.field.record_changes(nullptr);
  model.txtfield.record_changes(nullptr);
  model.windowsize.record_changes(nullptr);
  model.windowpos.record_changes(nullptr);
  model.insmode.record_changes(nullptr);
}

// The heap memory a record holds beyond its own size, which bytes_of already counts. Field and
// TxtField have overloads for their string; other record types take the template and count
// nothing.
size_t extra_bytes(const std::string& text) {
  // Short texts live inside the string itself.
  return text.capacity() > sizeof(std::string) - 1 ? text.capacity() + 1 : 0;
}
size_t extra_bytes(const Field& f) { return extra_bytes(f.name); }
size_t extra_bytes(const TxtField& t) { return extra_bytes(t.text); }
template <typename T>
size_t extra_bytes(const T&) {
  return 0;
}

template <typename T>
size_t bytes_of(const platform::TableChanges<T>& changes) {
  size_t bytes = changes.capacity() * sizeof(platform::TableChange<T>);
  for (const platform::TableChange<T>& c : changes) bytes += extra_bytes(c.record);
  return bytes;
}

size_t bytes_of(const LayoutStep& step) {
  return sizeof(LayoutStep) + bytes_of(step.field) + bytes_of(step.txtfield) +
         step.text_cuts.capacity() * sizeof(TextCut) + bytes_of(step.windowsize) +
         bytes_of(step.windowpos) + bytes_of(step.insmode);
}

}  // namespace

// A step still open is closed first, so its changes are kept as a step of their own. The logs are
// attached after current_ is reset, since the tables hold pointers to its members.
void LayoutHistory::begin_step(LayoutModel& model) {
  if (recording_) end_step(model);
  current_ = LayoutStep{};
  current_.cursor_before = cursor_of(model);
  windowsize_before_ = model.windowsize.records();
  windowpos_before_ = model.windowpos.records();
  insmode_before_ = model.insmode.size();
  model.field.record_changes(&current_.field);
  model.txtfield.record_changes(&current_.txtfield);
  model.windowsize.record_changes(&current_.windowsize);
  model.windowpos.record_changes(&current_.windowpos);
  model.insmode.record_changes(&current_.insmode);
  recording_ = true;
}

// Logging stops before current_ is trimmed and moved from, so no table still writes into it. A
// second call without a new begin_step does nothing.
void LayoutHistory::end_step(LayoutModel& model) {
  if (!recording_) return;
  recording_ = false;
  stop_logging(model);
  // Shift+F10 that leaves the window as it was, say, replaces the records
  // with equal ones.
  if (model.windowsize.records() == windowsize_before_) current_.windowsize.clear();
  if (model.windowpos.records() == windowpos_before_) current_.windowpos.clear();
  // The number of records is compared, not the records: insert mode switched on and off again
  // leaves no change.
  if (model.insmode.size() == insmode_before_) current_.insmode.clear();
  // A key that only moves the cursor ends here, so the steps that can be made again survive it.
  if (current_.empty()) return;
  current_.text_cuts = cut_texts(current_.txtfield);
  current_.cursor_after = cursor_of(model);
  done_.push_back(std::move(current_));
  undone_.clear();
}

// The returned pointer leads into undone_ and holds only until that stack changes again.
const LayoutStep* LayoutHistory::undo(LayoutModel& model) {
  if (done_.empty()) return nullptr;
  LayoutStep& step = done_.back();
  model.field.take_back(step.field);
  take_back_cut(model.txtfield, step.txtfield, step.text_cuts);
  model.windowsize.take_back(step.windowsize);
  model.windowpos.take_back(step.windowpos);
  model.insmode.take_back(step.insmode);
  undone_.push_back(std::move(step));
  done_.pop_back();
  return &undone_.back();
}

const LayoutStep* LayoutHistory::redo(LayoutModel& model) {
  if (undone_.empty()) return nullptr;
  LayoutStep& step = undone_.back();
  model.field.make_again(step.field);
  make_again_cut(model.txtfield, step.txtfield, step.text_cuts);
  model.windowsize.make_again(step.windowsize);
  model.windowpos.make_again(step.windowpos);
  model.insmode.make_again(step.insmode);
  done_.push_back(std::move(step));
  undone_.pop_back();
  return &done_.back();
}

void LayoutHistory::clear() {
  // Clearing a vector keeps its capacity, which bytes() would still count; shrink_to_fit asks for
  // it to be released.
  done_.clear();
  done_.shrink_to_fit();
  undone_.clear();
  undone_.shrink_to_fit();
}

// The capacities already include one LayoutStep for each stored step, so that size is taken off
// again from each step's own total.
size_t LayoutHistory::bytes() const {
  size_t bytes = (done_.capacity() + undone_.capacity()) * sizeof(LayoutStep);
  for (const LayoutStep& step : done_) bytes += bytes_of(step) - sizeof(LayoutStep);
  for (const LayoutStep& step : undone_) bytes += bytes_of(step) - sizeof(LayoutStep);
  return bytes;
}

}  // namespace formdraw
