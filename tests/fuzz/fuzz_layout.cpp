/*
 * Feeds byte strings to the layout reader through anonymous in-memory files and collects the
 * problems it reports. Failed setup or a broken promise of the reader ends in abort(), which the
 * fuzzer records as a crash.
 */
#include "tests/fuzz/fuzz_layout.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "formdraw/files/layout_reader.h"

namespace fuzz {

platform::OpenFile file_holding(const std::string& bytes) {
  int fd = memfd_create("layout", 0);
  if (fd < 0) std::abort();
  if (!bytes.empty() &&
      write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  // Writing left the offset at the end; without the rewind the reader would find no bytes.
  lseek(fd, 0, SEEK_SET);
  return platform::OpenFile::adopt(fd, "layout", true);
}

std::string contents(int fd) {
  std::string out;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

std::vector<LayoutProblem> load(formdraw::LayoutModel& model, const std::string& bytes) {
  model.clear_layout();
  // clear_layout keeps these two tables, so a reused model needs them reset to one record each.
  model.continue_flag.remove_all();
  model.dblineno.remove_all();
  model.continue_flag.append({});
  model.dblineno.append({0});
  platform::OpenFile file = file_holding(bytes);
  std::vector<LayoutProblem> problems;
  formdraw::read_layout_lines(model, file, [&](const formdraw::LayoutProblem& problem) {
    // A cursor equal to the size is valid: it marks the end of the bytes.
    if (problem.cursor < 0 || problem.cursor > static_cast<int64_t>(bytes.size())) {
      std::abort();
    }
    problems.push_back({problem.message, problem.line, problem.cursor});
    return formdraw::Correction::skip;
  });
  // The reader must have removed the continue record by the time it returns.
  if (!model.continue_flag.empty()) std::abort();
  return problems;
}

}  // namespace fuzz
