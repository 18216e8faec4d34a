#ifndef TESTS_FORMDRAW_KIT_KEY_PRINTER_H_
#define TESTS_FORMDRAW_KIT_KEY_PRINTER_H_

#include <ostream>

#include "formdraw/kit/key.h"

namespace formdraw {

// Lets test failures show keys by name.
inline void PrintTo(const Key& key, std::ostream* os) { *os << key_name(key); }

}  // namespace formdraw

#endif  // TESTS_FORMDRAW_KIT_KEY_PRINTER_H_
