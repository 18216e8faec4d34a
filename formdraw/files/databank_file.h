#ifndef FORMDRAW_FILES_DATABANK_FILE_H_
#define FORMDRAW_FILES_DATABANK_FILE_H_

#include <sys/types.h>

#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/files/table_file.h"

namespace formdraw {

inline constexpr const char* kDatabankFileName = "dd.dat";

// The databank definition file: every record of every table of the model,
// tables in their fixed order, one record a line, in a crash-safe
// replacement of the file. The layout writer has it written while the data
// fields sit sorted in `tempfield`; it is committed after the layout file,
// so that a layout that could not be saved leaves dd.dat as it was. A
// symbolic link in its place is replaced, never followed; the file takes
// the layout file's permissions, as it holds the whole layout. Failures
// raise platform_error.
class DatabankFile {
 public:
  DatabankFile(const LayoutModel& model, mode_t mode, std::string_view name = kDatabankFileName);

  void commit() { writer_.commit(); }

 private:
  platform::TableFileWriter writer_;
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_DATABANK_FILE_H_
