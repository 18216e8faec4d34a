/*
 * Writes the model's records out during construction, leaving only the commit for later.
 */
#include "formdraw/files/databank_file.h"

namespace formdraw {

DatabankFile::DatabankFile(const LayoutModel& model, mode_t mode, std::string_view name)
    : writer_(name, platform::ReplaceOptions{false, mode}) {
  model.for_each_record([this](const platform::Record& record) { writer_.put(record); });
  // Syncing here lets a write failure surface before the layout file is committed.
  writer_.sync();
}

}  // namespace formdraw
