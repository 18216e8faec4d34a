/*
 * Turns a main sequence's outcome into an exit status, flushing before the failure message;
 * exceptions other than platform_error pass on to the caller.
 */
#include "platform/program.h"

#include "platform/base/error.h"

namespace platform {

int run_main_sequence(Platform& platform, const std::function<bool()>& main_sequence) {
  try {
    bool ok = main_sequence();
    platform.flush();
    if (!ok) {
      platform.console().final_message("\nProgram terminated with fail");
      return kExitFailed;
    }
    return kExitNormal;
  } catch (const platform_error& error) {
    platform.console().final_message(error_report(error));
    return kExitError;
  }
}

}  // namespace platform
