// The process-start floor of the layout-file benchmark: a program that only
// prints a line, linked against the same shared libraries as scrtool, so
// that starting it costs what starting scrtool costs before its own work.
#include <iostream>

int main() {
  std::cout << "floor\n";
  return 0;
}
