// mailcheck's check path (open, LAN check, read transaction, open "To ID",
// first and find key, close) as one whole process, on mailboxes of 1,000 to
// 1,000,000 "To ID" keys, beside the sqlite3 command doing the same point
// query on the same file. Both are whole processes, started and waited for
// the same way, so start-up costs count alike.
//
// The mailboxes are built once, in bench-data/ under the working directory,
// and kept for later runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/record_database.h"
#include "platform/files/file_ops.h"

extern char** environ;

namespace {

using platform::database_id;

constexpr database_id dba = database_id::dba;
const int64_t kSizes[] = {1000, 10000, 100000, 1000000};

std::string key_of(int64_t i) {
  char key[32];
  std::snprintf(key, sizeof key, "U%07lld", static_cast<long long>(i));
  return key;
}

// The user looked for: a key in the middle of the index.
std::string user_of(int64_t size) { return key_of(size / 2); }

// The folder of a mailbox of `size` keys with its vq-misc.cfg, built when
// missing.
std::string mailbox_dir(int64_t size) {
  std::string dir = std::filesystem::absolute("bench-data/mailcheck-" + std::to_string(size));
  std::string path = dir + "/mail.mbx";
  if (std::filesystem::exists(dir + "/vq-misc.cfg")) return dir;
  std::filesystem::create_directories(dir);
  std::filesystem::remove(path);
  std::fprintf(stderr, "building %s\n", path.c_str());
  platform::RecordDatabase db;
  db.create_database(dba, path, platform::place::in_file);
  db.begin_transaction(dba, platform::access_mode::readwrite);
  for (const char* name : {"MailSystem", "User ID", "Surname", "From ID", "MailName", "To ID"}) {
    db.create_index(dba, name);
  }
  platform::index_id to = db.open_index(dba, "To ID");
  for (int64_t i = 0; i < size; ++i) {
    std::string key = key_of(i);
    platform::record_ref r = db.add_record(dba, "mailitem",
                                           "mailitem(\"m" + key + "\",\"R897\",\"" + key +
                                               "\",\"Subject\",\"file.txt\",\"1995-03-01\")");
    db.add_key(dba, to, key, r);
  }
  db.end_transaction(dba);
  db.close_database(dba);
  std::ofstream(dir + "/vq-misc.cfg", std::ios::binary)
      << "miscell_vars(1,78,1,\"" << dir << "\",\"" << user_of(size) << "\",\"\")\r\n";
  return dir;
}

// Runs a program with its output thrown away; its exit status.
int run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  std::vector<std::string> copies = command;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return 127;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string probe_path() { return platform::program_path().value_or("./") + "mailcheck_probe"; }

void BM_MailcheckPath(benchmark::State& state) {
  std::string dir = mailbox_dir(state.range(0));
  for (auto _ : state) {
    if (run({probe_path(), dir}) != 0) {
      state.SkipWithError("the check found no mail");
      return;
    }
  }
}

void BM_Sqlite3Command(benchmark::State& state) {
  std::string dir = mailbox_dir(state.range(0));
  // The same point query mailcheck makes, and what its first_key adds.
  std::string query =
      "SELECT key, record FROM keys WHERE idx = (SELECT id FROM indexes WHERE name = 'To ID')"
      " AND key = '" +
      user_of(state.range(0)) + "' ORDER BY record LIMIT 1;";
  for (auto _ : state) {
    if (run({"sqlite3", "-readonly", dir + "/mail.mbx", query}) != 0) {
      state.SkipWithError("sqlite3 failed (is the sqlite3 package installed?)");
      return;
    }
  }
}

constexpr int kRepetitions = 5;

// Per size, the two side by side, each repeated; the medians are compared.
void register_benchmarks() {
  for (int64_t size : kSizes) {
    mailbox_dir(size);  // built before anything is timed
    struct Entry {
      const char* name;
      void (*fn)(benchmark::State&);
    };
    for (const Entry& e :
         {Entry{"mailcheck_path", BM_MailcheckPath}, Entry{"sqlite3_command", BM_Sqlite3Command}}) {
      benchmark::RegisterBenchmark(e.name, e.fn)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.5)
          ->Repetitions(kRepetitions)
          ->ReportAggregatesOnly(true);
    }
  }
}

// Prints the two comparisons the goals are about after the usual table.
class ComparingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.aggregate_name != "median") continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nmedians of %d runs\n%-12s %14s %14s %8s\n", kRepetitions, "keys", "mailcheck ms",
                "sqlite3 ms", "ratio");
    for (int64_t size : kSizes) {
      double ours = time_of("mailcheck_path", size);
      double theirs = time_of("sqlite3_command", size);
      if (ours <= 0 || theirs <= 0) continue;
      std::printf("%-12lld %14.2f %14.2f %8.2f\n", static_cast<long long>(size), ours, theirs,
                  ours / theirs);
    }
    double small = time_of("mailcheck_path", kSizes[0]);
    double large = time_of("mailcheck_path", kSizes[3]);
    if (small > 0 && large > 0) {
      std::printf("mailcheck at 1,000,000 keys / at 1,000 keys: %.2f\n", large / small);
    }
  }

 private:
  double time_of(const std::string& name, int64_t size) {
    auto it = times_.find(name + "/" + std::to_string(size) + "/min_time:0.500/repeats:" +
                          std::to_string(kRepetitions) + "/real_time_median");
    return it == times_.end() ? 0 : it->second;
  }

  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  register_benchmarks();
  ComparingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
