#ifndef TESTS_FORMDRAW_KIT_PRESS_LIST_H_
#define TESTS_FORMDRAW_KIT_PRESS_LIST_H_

#include <string_view>
#include <vector>

#include "tests/formdraw/kit/key_script.h"

namespace formdraw::testing {

// The presses that type a text, one character each ("\r" is Enter).
inline std::vector<Press> typed(std::string_view text) {
  std::vector<Press> out;
  for (char c : text) out.push_back(ch(c));
  return out;
}

// One script after the other.
inline std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace formdraw::testing

#endif  // TESTS_FORMDRAW_KIT_PRESS_LIST_H_
