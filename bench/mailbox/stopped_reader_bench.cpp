// A station stopped inside a read transaction (SIGSTOP) while three others
// keep trying to deliver: the time from a mail check's start to its answer
// (the whole mailcheck program, its closing pauses included), median and
// worst, beside the same checks with nobody else at the mailbox.
// Argument: the number of checks (20).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/mailbox/process_run.h"

namespace {

struct Figures {
  double median = 0;
  double worst = 0;
  int failed = 0;
};

// Runs the checks one after another and times each as a whole process. A failed check is counted,
// but its time still enters the median and the worst. checks must be at least 1, since max_element
// of an empty vector could not be dereferenced; main refuses smaller values.
Figures run_checks(const std::string& dir, int checks) {
  std::vector<double> wall;
  Figures f;
  for (int i = 0; i < checks; ++i) {
    bench::RunCost run = bench::run_process({MAILCHECK_PATH, dir + "/"});
    if (run.status != 0) ++f.failed;
    wall.push_back(run.wall_ms);
  }
  f.worst = *std::max_element(wall.begin(), wall.end());
  f.median = bench::median(wall);
  return f;
}

// `mbxtool hold PATH 600 --read`, once it holds its read transaction.
pid_t start_reader(const std::string& path) {
  // The pipe carries the child's standard output, so the parent can block until the child reports
  // by writing a line.
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(MBXTOOL_PATH, MBXTOOL_PATH, "hold", path.c_str(), "600", "--read", nullptr);
    _exit(127);
  }
  // The parent must drop its own write end, or the read below would never see end of file if the
  // child exited without writing a newline.
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') {
  }
  close(out[0]);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  const int checks = argc > 1 ? std::atoi(argv[1]) : 20;
  if (checks < 1) {
    std::fprintf(stderr, "usage: mailbox_stopped_reader_bench [CHECKS]\n");
    return 2;
  }
  const std::string dir = std::filesystem::absolute("bench-data/stopped-reader");
  // Each run begins with an empty folder, so records delivered by an earlier run cannot affect the
  // times.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/mail.mbx";
  if (bench::run_process({MBXTOOL_PATH, "create", path}).status != 0 ||
      bench::run_process(
          {MBXTOOL_PATH, "add", path, "mailitem(\"m\",\"\",\"\",\"\",\"\",\"\")", "To ID=BEN"})
              .status != 0) {
    std::fprintf(stderr, "cannot make the mailbox in %s\n", dir.c_str());
    return 1;
  }
  // The user here matches the "To ID" key of the record just added, BEN. The temporary stream
  // closes at the end of the statement, so the settings are on disk before the first check reads
  // them.
  std::ofstream(dir + "/vq-misc.cfg", std::ios::binary)
      << "miscell_vars(1,78,1,\"" << dir << "/\",\"BEN\",\"\")\r\n";

  // The baseline has to be taken before the reader and the writers exist.
  const Figures alone = run_checks(dir, checks);

  const pid_t reader = start_reader(path);
  // start_reader returns after the child's first line, so the stop lands while the read
  // transaction is held, not during start-up.
  kill(reader, SIGSTOP);
  std::atomic<bool> done{false};
  std::atomic<int> writes_failed{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 3; ++w) {
    // w is captured by value because the loop changes it while the threads run; the rest is shared
    // by reference and outlives them through the joins below. Thread number and counter together
    // make each id distinct, such as w2_15.
    writers.emplace_back([&, w] {
      for (int i = 0; !done; ++i) {
        const std::string id = "w" + std::to_string(w) + "_" + std::to_string(i);
        bench::RunCost run = bench::run_process(
            {MBXTOOL_PATH, "add", path, "mailitem(\"" + id + "\",\"\",\"\",\"\",\"\",\"\")",
             "To ID=" + id});
        if (run.status != 0) ++writes_failed;
      }
    });
  }
  // Gives the writers time to get going before the checks are timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Figures stopped = run_checks(dir, checks);
  done = true;
  // done is looked at between deliveries, so each join waits for the one in progress to finish.
  // The reader stays stopped until all three have ended.
  for (std::thread& t : writers) t.join();
  kill(reader, SIGCONT);
  kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);

  std::printf("mail check, start to answer (ms; %d checks each; failed checks)\n", checks);
  std::printf("%-44s %8s %8s %6s\n", "", "median", "worst", "failed");
  std::printf("%-44s %8.0f %8.0f %6d\n", "nobody else at the mailbox", alone.median, alone.worst,
              alone.failed);
  std::printf("%-44s %8.0f %8.0f %6d\n", "a stopped reader, three stations delivering",
              stopped.median, stopped.worst, stopped.failed);
  std::printf("goal: worst within 1500 ms plus the check's own pauses (%.0f ms alone)\n",
              alone.median);
  std::printf("deliveries refused (1332) meanwhile: %d\n", writes_failed.load());
  // The exit status depends on failed checks alone; the times are printed beside the goal without
  // being compared with it.
  return stopped.failed == 0 ? 0 : 1;
}
