/*
 * Runs lists of phases, each a piece count and a function of the piece's index, through
 * run_in_phases. One test records the pieces' runs to show that phases do not overlap; the other
 * reads the signal masks of the threads that remain in the process afterwards.
 */
#include "formdraw/files/read_threads.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace formdraw {
namespace {

TEST(ReadThreadsTest, EveryPieceRunsOnceAndAfterThePhaseBefore) {
  constexpr size_t kPieces = 200;
  for (int round = 0; round < 20; ++round) {
    // Plain ints suffice: each piece writes its own element, and the second phase reads first only
    // after the phase that wrote it has ended.
    std::vector<int> first(kPieces, 0);
    std::vector<int> second(kPieces, 0);
    std::atomic<int> runs{0};
    std::atomic<bool> order_broken{false};
    run_in_phases({
        {kPieces,
         [&](size_t i) {
           first[i] = 1;
           ++runs;
         }},
        {0, [&](size_t) { order_broken = true; }},  // no pieces: nothing runs
        {kPieces,
         [&](size_t i) {
           // Every piece of the phase before has ended, wherever it ran.
           for (size_t j = 0; j < kPieces; ++j) {
             if (first[j] != 1) order_broken = true;
           }
           second[i] += 1;
           ++runs;
         }},
        {1, [&](size_t) { ++runs; }},
    });
    EXPECT_FALSE(order_broken) << "round " << round;
    EXPECT_EQ(runs, static_cast<int>(2 * kPieces + 1));
    EXPECT_EQ(second, std::vector<int>(kPieces, 1));
  }
}

// The program's signals (the terminal's end and resize among them) must
// reach its own threads, never a helper.
TEST(ReadThreadsTest, HelpersBlockEverySignal) {
  run_in_phases({{64, [](size_t) {}}});
  const pid_t self = getpid();
  DIR* tasks = opendir("/proc/self/task");
  ASSERT_NE(tasks, nullptr);
  int helpers = 0;
  while (dirent* entry = readdir(tasks)) {
    std::string name = entry->d_name;
    // The main thread's id equals the process id, so it is skipped.
    if (name == "." || name == ".." || name == std::to_string(self)) continue;
    std::ifstream status("/proc/self/task/" + name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigBlk:", 0) != 0) continue;
      // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is 0x4000.
      unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGQUIT}) {
        EXPECT_TRUE(blocked & (1ULL << (sig - 1))) << "thread " << name << ", signal " << sig;
      }
      ++helpers;
    }
  }
  closedir(tasks);
  // With one processor, or an unknown number (0), having no helpers is accepted.
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(helpers, 0);
  }
}

}  // namespace
}  // namespace formdraw
