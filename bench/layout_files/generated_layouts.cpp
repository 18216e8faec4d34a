#include "bench/layout_files/generated_layouts.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace layout_bench {

namespace {

class WorkDir {
 public:
  WorkDir() {
    char pattern[] = "/tmp/layout-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("layout benchmark: mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
  }
  ~WorkDir() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);  // a benchmark may have gone in
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& work_dir() {
  static WorkDir dir;
  return dir.path();
}

std::string layout_name(int records) {
  return work_dir() + "/layout" + std::to_string(records) + ".scr";
}

void generate(int records) {
  std::ofstream out(layout_name(records), std::ios::binary);
  const int per_row = 40;  // 20 labels and 20 fields
  int written = 0;
  for (int row = 0; written < records - 4; ++row) {
    for (int slot = 0; slot < per_row / 2 && written < records - 4; ++slot) {
      int col = slot * 60;
      out << "txtfield(" << row << "," << col << ",12,\"Label " << (100000 + written % 900000)
          << "\")\r\n";
      out << "field(\"Field" << written << "\",str," << row << "," << (col + 14) << ",40)\r\n";
      written += 2;
    }
  }
  out << "windowsize(20,77)\r\nwindowpos(1,0)\r\nseparator(\"|\")\r\nnotes_format(80,40)\r\n";
}

}  // namespace layout_bench
