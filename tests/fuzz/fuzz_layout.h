#ifndef TESTS_FUZZ_FUZZ_LAYOUT_H_
#define TESTS_FUZZ_FUZZ_LAYOUT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "formdraw/model/layout_model.h"
#include "platform/files/open_file.h"

// What the layout fuzz targets share: layout files held in memory.
namespace fuzz {

// A file of its own holding `bytes`, read from its start.
platform::OpenFile file_holding(const std::string& bytes);
// The whole contents of the file behind `fd`.
std::string contents(int fd);

struct LayoutProblem {
  std::string message;
  int line;
  int64_t cursor;
};

// Loads the bytes the way load_layout_file does, from memory, every problem
// line skipped; aborts when a problem's place lies outside the bytes.
std::vector<LayoutProblem> load(formdraw::LayoutModel& model, const std::string& bytes);

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_LAYOUT_H_
