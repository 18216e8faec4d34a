// `mbxtool import` on any text: it never crashes, and a text it refuses
// leaves no mailbox behind. A text it takes is exported, that export
// imported into a second new mailbox and exported again: the two exports
// are one text.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/base/error.h"
#include "tools/mbxtool/commands.h"
#include "tools/mbxtool/transfer.h"

namespace {

// A folder for the run's mailboxes, in memory where the machine has one;
// removed as the run ends.
struct Folder {
  std::string path =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm/mbxfuzz-XXXXXX" : "/tmp/mbxfuzz-XXXXXX";
  Folder() {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

const std::string& folder() {
  static const Folder folder;
  return folder.path;
}

void remove_mailbox(const std::string& file) {
  std::filesystem::remove(file);
  std::filesystem::remove(file + "-journal");
}

// Imports `text` into the new mailbox `file`; true when it was taken.
bool import_text(const std::string& file, const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  try {
    // Without the end line required, so that most texts reach the lines
    // themselves; one that has the end line is held to it still.
    mbxtool::ImportOptions options;
    options.no_end_line = true;
    return mbxtool::import_mailbox(file, in, err, options) == mbxtool::kOk;
  } catch (const platform::platform_error&) {
    return false;
  }
}

std::string export_text(const std::string& file) {
  std::ostringstream out, err;
  if (mbxtool::export_mailbox(file, out, err) != mbxtool::kOk) std::abort();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = folder() + "/first.mbx";
  const std::string second = folder() + "/second.mbx";
  remove_mailbox(first);
  remove_mailbox(second);

  if (!import_text(first, text)) {
    if (std::filesystem::exists(first)) std::abort();  // a refused text stores nothing
    return 0;
  }
  const std::string exported = export_text(first);
  if (!import_text(second, exported)) std::abort();
  if (export_text(second) != exported) std::abort();
  remove_mailbox(first);
  remove_mailbox(second);
  return 0;
}
