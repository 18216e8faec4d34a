#include "formdraw/editor/text_cuts.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace formdraw {

namespace {

using Change = platform::TableChange<TxtField>;
using Changes = platform::TableChanges<TxtField>;

// How far back from a new record its old one is looked for: a join's
// removed neighbour stands between them.
constexpr size_t kReach = 2;

// Keeps `count` characters from `from`, in a string no longer than needed:
// what the step keeps should not be the long text's buffer.
void keep_only(std::string& text, size_t from, size_t count) {
  std::string middle = text.substr(from, count);
  text.clear();
  text.shrink_to_fit();
  text = std::move(middle);
}

std::optional<TextCut> cut_for(const std::string& before, const std::string& after) {
  const size_t shorter = std::min(before.size(), after.size());
  TextCut cut;
  while (cut.prefix < shorter && before[cut.prefix] == after[cut.prefix]) ++cut.prefix;
  while (cut.prefix + cut.suffix < shorter &&
         before[before.size() - 1 - cut.suffix] == after[after.size() - 1 - cut.suffix]) {
    ++cut.suffix;
  }
  if (cut.prefix + cut.suffix == 0) return std::nullopt;
  return cut;
}

// The entries of one cut made whole from the record of the two the table
// holds now (the new one when taking back, the old one when making again);
// nullopt when the table does not hold it where the step says.
std::optional<Changes> whole_entries(const platform::OrderedTable<TxtField>& table,
                                     const Changes& changes, const TextCut& cut, bool back) {
  const size_t held_at = back ? cut.inserted : cut.removed;
  const size_t other_at = back ? cut.removed : cut.inserted;
  const TxtField& held = changes[held_at].record;
  const TxtField* record = table.at(changes[held_at].index);
  if (record == nullptr || record->row != held.row || record->col != held.col ||
      record->length != held.length) {
    return std::nullopt;
  }
  const std::string& text = record->text;
  if (text.size() != cut.prefix + held.text.size() + cut.suffix ||
      text.compare(cut.prefix, held.text.size(), held.text) != 0) {
    return std::nullopt;
  }
  Changes entries(changes.begin() + static_cast<long>(cut.removed),
                  changes.begin() + static_cast<long>(cut.inserted) + 1);
  entries[other_at - cut.removed].record.text = text.substr(0, cut.prefix) +
                                                changes[other_at].record.text +
                                                text.substr(text.size() - cut.suffix);
  entries[held_at - cut.removed].record.text = text;
  return entries;
}

}  // namespace

std::vector<TextCut> cut_texts(Changes& changes) {
  std::vector<TextCut> cuts;
  size_t free_from = 0;  // entries before it belong to a cut already
  for (size_t k = 0; k < changes.size(); ++k) {
    if (!changes[k].inserted) continue;
    TxtField& after = changes[k].record;
    for (size_t back = 1; back <= kReach && k >= free_from + back; ++back) {
      Change& old = changes[k - back];
      if (old.inserted || old.record.row != after.row || old.record.col != after.col) continue;
      std::optional<TextCut> cut = cut_for(old.record.text, after.text);
      if (!cut) break;
      cut->removed = k - back;
      cut->inserted = k;
      keep_only(old.record.text, cut->prefix, old.record.text.size() - cut->prefix - cut->suffix);
      keep_only(after.text, cut->prefix, after.text.size() - cut->prefix - cut->suffix);
      cuts.push_back(*cut);
      free_from = k + 1;
      break;
    }
  }
  cuts.shrink_to_fit();
  return cuts;
}

void take_back_cut(platform::OrderedTable<TxtField>& table, const Changes& changes,
                   const std::vector<TextCut>& cuts) {
  const std::span<const Change> all(changes);
  size_t end = changes.size();
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    table.take_back(all.subspan(cut->inserted + 1, end - cut->inserted - 1));
    if (std::optional<Changes> entries = whole_entries(table, changes, *cut, /*back=*/true)) {
      table.take_back(*entries);
    }
    end = cut->removed;
  }
  table.take_back(all.first(end));
}

void make_again_cut(platform::OrderedTable<TxtField>& table, const Changes& changes,
                    const std::vector<TextCut>& cuts) {
  const std::span<const Change> all(changes);
  size_t begin = 0;
  for (const TextCut& cut : cuts) {
    table.make_again(all.subspan(begin, cut.removed - begin));
    if (std::optional<Changes> entries = whole_entries(table, changes, cut, /*back=*/false)) {
      table.make_again(*entries);
    }
    begin = cut.inserted + 1;
  }
  table.make_again(all.subspan(begin));
}

}  // namespace formdraw
