/*
 * Keeps only a pointer, so restoring first asks the stack whether that window is open.
 */
#include "platform/interactive/service_window.h"

namespace platform {

CurrentWindowKeeper::CurrentWindowKeeper(Platform& p)
    : p_(p), window_(p.windows().current_or_null()) {}

void CurrentWindowKeeper::restore() {
  if (p_.windows().is_open(window_)) p_.windows().make_current(window_);
}

}  // namespace platform
