#ifndef FORMDRAW_EDITOR_TEXT_CUTS_H_
#define FORMDRAW_EDITOR_TEXT_CUTS_H_

#include <cstddef>
#include <vector>

#include "formdraw/model/layout_model.h"
#include "platform/records/ordered_table.h"
#include "platform/records/table_change.h"

namespace formdraw {

// A text piece replaced within one step by one that starts at the same cell
// (a typed character, Del, Backspace, a join): the two records' entries in
// the step's `txtfield` changes keep only the middle of their texts, where
// they differ. The rest of both texts is the record the table holds when the
// step is taken back (the new one) or made again (the old one), so a
// character typed into a long piece costs no more than one typed into a
// short one.
struct TextCut {
  size_t removed = 0;   // the old record's entry
  size_t inserted = 0;  // the new record's entry, after it
  size_t prefix = 0;    // characters both texts begin with
  size_t suffix = 0;    // characters both texts end with, after the prefix
};

// Cuts the texts of the replacements in `changes` down to their middles;
// the cuts, in the order of their entries.
std::vector<TextCut> cut_texts(platform::TableChanges<TxtField>& changes);

// take_back and make_again of the table for changes cut by `cuts`: each
// cut record's text is made whole again from the table's record.
void take_back_cut(platform::OrderedTable<TxtField>& table,
                   const platform::TableChanges<TxtField>& changes,
                   const std::vector<TextCut>& cuts);
void make_again_cut(platform::OrderedTable<TxtField>& table,
                    const platform::TableChanges<TxtField>& changes,
                    const std::vector<TextCut>& cuts);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_TEXT_CUTS_H_
