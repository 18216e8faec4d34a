#ifndef FORMDRAW_FILES_DATABANK_FILE_H_
#define FORMDRAW_FILES_DATABANK_FILE_H_

#include <string_view>

#include "formdraw/model/layout_model.h"

namespace formdraw {

inline constexpr const char* kDatabankFileName = "dd.dat";

// Writes the databank definition file: every record of every table of the
// model, tables in their fixed order, one record a line, replacing the file
// crash-safely. The layout writer calls it while the data fields sit sorted
// in `tempfield`. Failures raise platform_error.
void write_databank_file(const LayoutModel& model, std::string_view name = kDatabankFileName);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_DATABANK_FILE_H_
