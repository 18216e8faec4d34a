/*
 * Writes synthetic layout files into a temporary folder that lasts as long as its WorkDir. Both
 * generators hold back four of the requested records for the shared window records and finish
 * through close_or_end. A failed write ends the process, so a returned name means a complete file.
 */
#include "bench/layout_files/generated_layouts.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace layout_bench {

WorkDir::WorkDir() {
  // mkdtemp fills in the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/layout-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("layout benchmark: mkdtemp");
    std::exit(1);
  }
  path_ = pattern;
}

WorkDir::~WorkDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

const char kWindowRecords[] =
    "windowsize(20,77)\r\nwindowpos(1,0)\r\nseparator(\"|\")\r\nnotes_format(80,40)\r\n";

void close_or_end(std::ofstream& out, const std::string& name) {
  // Closing flushes first, so one test catches failed opens, writes and flushes.
  out.close();
  if (!out) {
    std::fprintf(stderr, "layout benchmark: cannot write %s\n", name.c_str());
    std::exit(1);
  }
}

}  // namespace

std::string generate_text_rows(const WorkDir& dir, int records, int per_row) {
  std::string name =
      dir.path() + "/texts" + std::to_string(records) + "-" + std::to_string(per_row) + ".scr";
  std::ofstream out(name, std::ios::binary);
  for (int i = 0; i < records - 4; ++i) {
    out << "txtfield(" << i / per_row << "," << 2 * (i % per_row) << ",1,\""
        << static_cast<char>('a' + i % 26) << "\")\r\n";
  }
  out << kWindowRecords;
  close_or_end(out, name);
  return name;
}

std::string generate_layout(const WorkDir& dir, int records) {
  std::string name = dir.path() + "/layout" + std::to_string(records) + ".scr";
  std::ofstream out(name, std::ios::binary);
  const int per_row = 40;  // 20 labels and 20 fields
  int written = 0;
  for (int row = 0; written < records - 4; ++row) {
    for (int slot = 0; slot < per_row / 2 && written < records - 4; ++slot) {
      int col = slot * 60;
      // The number keeps six digits, so "Label 100000" is exactly 12 characters.
      out << "txtfield(" << row << "," << col << ",12,\"Label " << (100000 + written % 900000)
          << "\")\r\n";
      out << "field(\"Field" << written << "\",str," << row << "," << (col + 14) << ",40)\r\n";
      // Label and field count as a pair, so the total is exact for even counts.
      written += 2;
    }
  }
  out << kWindowRecords;
  close_or_end(out, name);
  return name;
}

}  // namespace layout_bench
