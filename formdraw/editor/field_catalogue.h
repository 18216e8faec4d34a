#ifndef FORMDRAW_EDITOR_FIELD_CATALOGUE_H_
#define FORMDRAW_EDITOR_FIELD_CATALOGUE_H_

#include <optional>
#include <string>
#include <vector>

namespace formdraw {

// The fields of an address-book record that a layout can place, each at most
// once: the label the selection list shows and the name a `field` record
// stores. The words in brackets only guide the user; nothing enforces them.
struct CatalogueEntry {
  const char* label;
  const char* name;
};

inline constexpr int kCatalogueSize = 25;

// The 25 entries in their fixed order.
const std::vector<CatalogueEntry>& field_catalogue();

// The name of entry `number`, counted from 1; nothing for a number outside
// 1..25.
std::optional<std::string> field_catalogue_name(int number);

// The labels in catalogue order, as the selection list shows them.
std::vector<std::string> field_catalogue_labels();

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_FIELD_CATALOGUE_H_
