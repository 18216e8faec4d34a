#include "formdraw/app/recovery_copy.h"

#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/message_box.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"

namespace formdraw {

namespace {

constexpr int kMessageRow = 8;
constexpr int kMessageCol = 24;

}  // namespace

bool write_recovery_copy(LayoutModel& model) {
  try {
    platform::FileReplacement replacement(kRecoveryFileName);
    write_layout(model, replacement.file(), [](LayoutModel&) {});
    replacement.commit();
  } catch (const platform::platform_error&) {
    return false;
  }
  return true;
}

void tell_of_recovery_copy(platform::Platform& p) {
  if (platform::file_exists(kRecoveryFileName)) {
    message_box(p, kMessageRow, kMessageCol, kRecoveryMessage);
  }
}

}  // namespace formdraw
