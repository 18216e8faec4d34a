// How long a station waits to begin an update while sixteen others check
// mail in a loop (eight of them for users without mail), beside the same
// with no one reading and beside one reader's whole read transaction.
// The readers are whole mailcheck check paths (mailcheck_probe, without
// its tone and pauses, so they follow each other as fast as they can).
// The update's begin counts its wait for the lock and the update mark's
// write. Argument: the number of updates (100), made every 50 ms.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/mailbox/process_run.h"
#include "platform/db/record_database.h"

namespace {

using platform::access_mode;
using platform::database_id;
using Clock = std::chrono::steady_clock;

constexpr database_id dba = database_id::dba;
constexpr int kReaders = 16;
constexpr int kUsersWithMail = 1000;
constexpr auto kUpdateEvery = std::chrono::milliseconds(50);

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string user(int i) { return "U" + std::to_string(i); }

// A fresh mailbox with mail for kUsersWithMail users, and a folder with
// settings for each reader: even readers have mail, odd ones have none.
std::string make_stations(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/mail.mbx";
  platform::RecordDatabase db;
  db.create_database(dba, path, platform::place::in_file);
  db.begin_transaction(dba, access_mode::readwrite);
  db.create_index(dba, "To ID");
  platform::index_id to = db.open_index(dba, "To ID");
  for (int i = 0; i < kUsersWithMail; ++i) {
    platform::record_ref r =
        db.add_record(dba, "mailitem", "mailitem(\"m\",\"\",\"" + user(i) + "\",\"\",\"\",\"\")");
    db.add_key(dba, to, user(i), r);
  }
  db.end_transaction(dba);
  db.close_database(dba);
  for (int r = 0; r < kReaders; ++r) {
    std::string station = dir + "/station" + std::to_string(r);
    std::filesystem::create_directory(station);
    std::string who = r % 2 == 0 ? user(r * 50) : "NOBODY" + std::to_string(r);
    std::ofstream(station + "/vq-misc.cfg", std::ios::binary)
        << "miscell_vars(1,78,1,\"" << dir << "/\",\"" << who << "\",\"\")\r\n";
  }
  return path;
}

// One update: the time its begin took.
double timed_update(platform::RecordDatabase& db, int n) {
  Clock::time_point start = Clock::now();
  db.begin_transaction(dba, access_mode::readwrite);
  double waited = ms_since(start);
  platform::index_id to = db.open_index(dba, "To ID");
  platform::record_ref r =
      db.add_record(dba, "mailitem", "mailitem(\"new\",\"\",\"\",\"\",\"\",\"\")");
  db.add_key(dba, to, "NEW" + std::to_string(n), r);
  db.close_index(dba, to);
  db.end_transaction(dba);
  return waited;
}

struct Figures {
  double median = 0;
  double worst = 0;
};

Figures updates(const std::string& path, int count) {
  platform::RecordDatabase db;
  db.open_database_shared(dba, path, access_mode::readwrite, platform::deny_mode::denynone);
  std::vector<double> waits;
  for (Clock::time_point next = Clock::now(); static_cast<int>(waits.size()) < count;
       next += kUpdateEvery) {
    std::this_thread::sleep_until(next);
    waits.push_back(timed_update(db, static_cast<int>(waits.size())));
  }
  db.close_database(dba);
  Figures f;
  for (double w : waits) f.worst = std::max(f.worst, w);
  f.median = bench::median(waits);
  return f;
}

// One read transaction as mailcheck makes it, in this process.
double reader_transaction_ms(const std::string& path) {
  platform::RecordDatabase db;
  db.open_database_shared(dba, path, access_mode::read, platform::deny_mode::denynone);
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    Clock::time_point start = Clock::now();
    db.begin_transaction(dba, access_mode::read);
    platform::index_id to = db.open_index(dba, "To ID");
    db.first_key(dba, to);
    db.find_key(dba, to, user(i % kUsersWithMail));
    db.close_index(dba, to);
    db.end_transaction(dba);
    times.push_back(ms_since(start));
  }
  db.close_database(dba);
  return bench::median(times);
}

// A station checking mail in a loop until killed.
pid_t start_reader(const std::string& station) {
  pid_t pid = fork();
  if (pid == 0) {
    const std::vector<std::string> probe = {bench::bench_dir() + "mailcheck_probe", station};
    for (;;) {
      if (bench::run_process(probe).status > 3) _exit(1);
    }
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 100;
  if (count < 1) {
    std::fprintf(stderr, "usage: mailbox_writer_wait_bench [UPDATES]\n");
    return 2;
  }
  const std::string dir = std::filesystem::absolute("bench-data/writer-wait");
  const std::string path = make_stations(dir);
  if (bench::run_process({bench::bench_dir() + "mailcheck_probe", dir + "/station0"}).status != 0) {
    std::fprintf(stderr, "mailcheck_probe found no mail in %s/station0\n", dir.c_str());
    return 1;
  }
  const double reader = reader_transaction_ms(path);
  const Figures idle = updates(path, count);
  std::vector<pid_t> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(start_reader(dir + "/station" + std::to_string(r)));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // all of them at work
  const Figures loaded = updates(path, count);
  for (pid_t pid : readers) kill(pid, SIGKILL);
  for (pid_t pid : readers) waitpid(pid, nullptr, 0);

  std::printf("begin of an update (lock wait and the mark's write), %d updates every 50 ms\n",
              count);
  std::printf("%-28s %10s %10s\n", "", "median ms", "worst ms");
  std::printf("%-28s %10.2f %10.2f\n", "no reader", idle.median, idle.worst);
  std::printf("%-28s %10.2f %10.2f\n", "16 looping mail checks", loaded.median, loaded.worst);
  std::printf("one reader's transaction: %.3f ms (median of 200)\n", reader);
  return 0;
}
