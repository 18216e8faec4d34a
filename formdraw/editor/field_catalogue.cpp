/*
 * Pairs the label a list shows with the name a layout stores, and derives both the label list and
 * the lookup by number from that one table. The shared order is what makes a number picked among
 * the labels find its own name.
 */
#include "formdraw/editor/field_catalogue.h"

namespace formdraw {

const std::vector<CatalogueEntry>& field_catalogue() {
  static const std::vector<CatalogueEntry> entries = {
      {"Full_Name  (COMPULSARY)", "Full_Name"},
      {"Surname        (KEY)", "Surname"},
      {"MCI_id     (COMPULSARY)", "MCI_id"},
      {"Telephone", "Telephone"},
      {"FAX", "FAX"},
      {"INTERNAL", "INTERNAL"},
      {"Act_Code     (SEARCH)", "Act_Code"},
      {"Act_Yr       (SEARCH)", "Act_Yr"},
      {"Act_Mn       (SEARCH)", "Act_Mn"},
      {"Act_Dy       (SEARCH)", "Act_Dy"},
      {"Trans_date", "Trans_date"},
      {"Trans_type", "Trans_type"},
      {"Telex", "Telex"},
      {"Answer_back", "Answer_back"},
      {"EMS_service", "EMS_service"},
      {"EMS_id", "EMS_id"},
      {"OTHER        (SEARCH)", "OTHER"},
      {"Organization", "Organization"},
      {"Address1", "Address1"},
      {"Address2", "Address2"},
      {"Address3", "Address3"},
      {"Location", "Location"},
      {"Province_state", "Province_state"},
      {"Country", "Country"},
      {"Post_code", "Post_code"},
  };
  return entries;
}

std::optional<std::string> field_catalogue_name(int number) {
  // Number 1 is index 0 and number 25 is index 24. The limit is the constant, not the table's
  // size, so the two must change together.
  if (number < 1 || number > kCatalogueSize) return std::nullopt;
  return field_catalogue()[number - 1].name;
}

std::vector<std::string> field_catalogue_labels() {
  std::vector<std::string> labels;
  for (const CatalogueEntry& entry : field_catalogue()) labels.push_back(entry.label);
  return labels;
}

}  // namespace formdraw
