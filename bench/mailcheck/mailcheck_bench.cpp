// mailcheck's check path (open, LAN check, read transaction, open "To ID",
// first and find key, close) as one whole process, on mailboxes of 1,000 to
// 1,000,000 "To ID" keys, beside the sqlite3 command doing the same point
// query on the same file. Both are whole processes, started and waited for
// the same way, so start-up costs count alike.
//
// The mailboxes are built once, in bench-data/ under the working directory,
// and kept for later runs. Argument: the number of rounds (200).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/mailbox/process_run.h"
#include "platform/db/record_database.h"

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

std::string probe_path() { return bench::bench_dir() + "mailcheck_probe"; }

// The two commands timed for one mailbox.
struct Commands {
  std::vector<std::string> mailcheck;
  std::vector<std::string> sqlite3;
};

Commands commands_for(int64_t size) {
  std::string dir = mailbox_dir(size);
  // The point query mailcheck makes, with what its first_key adds.
  std::string query =
      "SELECT key, record FROM keys WHERE idx = (SELECT id FROM indexes WHERE name = 'To ID')"
      " AND key = '" +
      user_of(size) + "' ORDER BY record LIMIT 1;";
  return {{probe_path(), dir}, {"sqlite3", "-readonly", dir + "/mail.mbx", query}};
}

// Milliseconds one run takes; negative when the command failed.
double time_run(const std::vector<std::string>& command) {
  const bench::RunCost run = bench::run_process(command);
  return run.status == 0 ? run.wall_ms : -1;
}

using bench::median;

}  // namespace

// Every round runs each command on each mailbox once, so that a change in
// the machine's load falls on all of them alike; the medians are compared.
int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: mailcheck_bench [ROUNDS]\n");
    return 2;
  }
  std::vector<Commands> commands;
  for (int64_t size : kSizes) commands.push_back(commands_for(size));
  for (const Commands& c : commands) {
    if (time_run(c.mailcheck) < 0) {
      std::fprintf(stderr, "mailcheck_probe found no mail in %s\n", c.mailcheck[1].c_str());
      return 1;
    }
    if (time_run(c.sqlite3) < 0) {
      std::fprintf(stderr, "sqlite3 failed (is the sqlite3 package installed?)\n");
      return 1;
    }
  }
  const size_t n = commands.size();
  std::vector<std::vector<double>> ours(n), theirs(n);
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < n; ++i) {
      ours[i].push_back(time_run(commands[i].mailcheck));
      theirs[i].push_back(time_run(commands[i].sqlite3));
    }
  }
  std::printf(
      "mailcheck check path and sqlite3 point query, whole processes, medians of %d "
      "interleaved runs\n",
      rounds);
  std::printf("%-10s %14s %12s %8s\n", "keys", "mailcheck ms", "sqlite3 ms", "ratio");
  std::vector<double> medians;
  for (size_t i = 0; i < n; ++i) {
    double a = median(ours[i]);
    double b = median(theirs[i]);
    medians.push_back(a);
    std::printf("%-10lld %14.2f %12.2f %8.2f\n", static_cast<long long>(kSizes[i]), a, b, a / b);
  }
  std::printf("mailcheck at %lld keys / at %lld keys: %.2f\n",
              static_cast<long long>(kSizes[n - 1]), static_cast<long long>(kSizes[0]),
              medians[n - 1] / medians[0]);
  return 0;
}
