/*
 * Streams the records straight from the model's visit into the table file writer, collecting no
 * list in between.
 */
#include "formdraw/files/databank_file.h"

#include "platform/files/table_file.h"

namespace formdraw {

void write_databank_file(const LayoutModel& model, std::string_view name) {
  platform::save_table_file(name, [&model](platform::TableFileWriter& out) {
    model.for_each_record([&out](const platform::Record& record) { out.put(record); });
  });
}

}  // namespace formdraw
