/*
 * Collects one row's raw character bytes, trailing blanks included, and drops the attributes.
 */
#include "platform/screen/screen.h"

namespace platform {

std::string Screen::row_text(int row) const {
  std::string text;
  text.reserve(kScreenCols);
  for (int col = 0; col < kScreenCols; ++col) text.push_back(static_cast<char>(at(row, col).ch));
  return text;
}

}  // namespace platform
