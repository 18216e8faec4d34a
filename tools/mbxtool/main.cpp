// mbxtool: creates and inspects mailboxes, and holds them locked or leaves
// them marked for drills of the mailbox programs.
#include <iostream>
#include <string>
#include <vector>

#include "tools/mbxtool/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return mbxtool::run_mbxtool(args, std::cout, std::cerr);
}
