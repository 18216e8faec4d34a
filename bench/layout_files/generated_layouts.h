#ifndef BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_
#define BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_

#include <string>

namespace layout_bench {

// A work folder under /tmp, made when constructed and removed with
// everything in it when destroyed.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes a layout of that many records into `dir` and returns its name: a
// form of rows holding, every 60 columns, a label and a data field, with a
// few window records at the end; every record valid, as saved files are.
std::string generate_layout(const WorkDir& dir, int records);

// Writes a layout of that many one-character texts into `dir` and returns its
// name: `per_row` texts a row at every other column, each row filled before
// the next (the last one partly), then the same window records.
std::string generate_text_rows(const WorkDir& dir, int records, int per_row);

}  // namespace layout_bench

#endif  // BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_
