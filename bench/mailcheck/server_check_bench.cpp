// mailcheck's check path on a server mailbox of 1,000 and of 1,000,000
// "To ID" keys, as one whole process, beside the psql command running the
// same point query on the same server. Both are whole processes started and
// waited for alike, and each run connects afresh, as a station does.
//
// The server is started for the run in a folder of its own (the tests'
// pg-server.sh) and stopped at the end. The mailboxes are made with
// `mbxtool create` and filled by the server itself in one statement each.
// Argument: the number of rounds (100).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/mailbox/process_run.h"

namespace {

// Kept in ascending order, because the growth figure at the end divides the last size's median by
// the first's.
const long long kSizes[] = {1000, 1000000};

// The key in the middle of the index: 1000 gives "U0000500". The format must match the keys
// make_mailbox fills in, a "U" and the number padded to seven digits, or the probe finds no mail.
std::string user_of(long long size) {
  char key[32];
  std::snprintf(key, sizeof key, "U%07lld", size / 2);
  return key;
}

using bench::psql;

bool ok(const std::vector<std::string>& command) {
  return !bench::failed(bench::run_process(command), command[0]);
}

struct Mailbox {
  long long size;
  std::string settings_dir;
  std::string uri;
};

// A database holding a mailbox of `size` keys, and a folder with the
// vq-misc.cfg that names it.
bool make_mailbox(const bench::Service& server, const std::string& bin, long long size,
                  Mailbox* out) {
  std::string database = "bench" + std::to_string(size);
  out->size = size;
  out->uri = server.uri(database);
  out->settings_dir = std::filesystem::absolute("bench-data/server-check-" + std::to_string(size));
  std::filesystem::create_directories(out->settings_dir);
  std::ofstream(out->settings_dir + "/vq-misc.cfg", std::ios::binary)
      << "miscell_vars(1,78,1,\"" << out->uri << "\",\"" << user_of(size) << "\",\"\")\r\n";
  std::fprintf(stderr, "building %lld keys on the server\n", size);
  std::string fill =
      "INSERT INTO mailbox.records (id, chain, record) SELECT i, 'mailitem', convert_to("
      "format('mailitem(\"mU%1$s\",\"R897\",\"U%1$s\",\"Subject\",\"file.txt\",\"1995-03-01\")',"
      " lpad(i::text, 7, '0')), 'UTF8') FROM generate_series(0, " +
      std::to_string(size - 1) +
      ") i;"
      "INSERT INTO mailbox.keys (idx, key, record) SELECT (SELECT id FROM mailbox.indexes"
      " WHERE name = convert_to('To ID', 'UTF8')), convert_to('U' || lpad(i::text, 7, '0'),"
      " 'UTF8'), i FROM generate_series(0, " +
      std::to_string(size - 1) +
      ") i;"
      "SELECT setval(pg_get_serial_sequence('mailbox.records', 'id'), " +
      std::to_string(size) + ");";
  return ok({psql(), "-X", "-q", server.uri("postgres"), "-c", "CREATE DATABASE " + database}) &&
         ok({bin + "mbxtool", "create", out->uri}) &&
         ok({psql(), "-X", "-q", out->uri, "-c", fill, "-c", "VACUUM ANALYZE"});
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: server_check_bench [ROUNDS]\n");
    return 2;
  }
  const std::string here = bench::bench_dir();
  const std::string bin = here + "../bin/";
  bench::Service server(TEXTFORMS_SERVER_SCRIPT);
  if (!server.running()) return 1;
  std::vector<Mailbox> mailboxes(std::size(kSizes));
  for (size_t i = 0; i < mailboxes.size(); ++i) {
    if (!make_mailbox(server, bin, kSizes[i], &mailboxes[i])) return 1;
  }
  std::vector<std::vector<std::string>> ours, theirs;
  for (const Mailbox& m : mailboxes) {
    ours.push_back({here + "mailcheck_probe", m.settings_dir});
    theirs.push_back({psql(), "-X", "-A", "-t", m.uri, "-c",
                      "SELECT key, record FROM mailbox.keys WHERE idx = (SELECT id FROM"
                      " mailbox.indexes WHERE name = convert_to('To ID', 'UTF8')) AND key ="
                      " convert_to('" +
                          user_of(m.size) + "', 'UTF8') ORDER BY record LIMIT 1"});
    if (bench::run_process(ours.back()).status != 0) {
      std::fprintf(stderr, "mailcheck_probe found no mail on %s\n", m.uri.c_str());
      return 1;
    }
  }
  const size_t n = mailboxes.size();
  std::vector<std::vector<double>> our_wall(n), our_cpu(n), their_wall(n), their_cpu(n);
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < n; ++i) {
      bench::RunCost a = bench::run_process(ours[i]);
      bench::RunCost b = bench::run_process(theirs[i]);
      our_wall[i].push_back(a.wall_ms);
      our_cpu[i].push_back(a.cpu_ms);
      their_wall[i].push_back(b.wall_ms);
      their_cpu[i].push_back(b.cpu_ms);
    }
  }
  std::printf(
      "mailcheck check path and psql point query on a server mailbox, whole processes, medians "
      "of %d interleaved runs (wall ms; the process's own CPU ms)\n",
      rounds);
  std::printf("%-10s %12s %10s %10s %10s %8s\n", "keys", "mailcheck", "cpu", "psql", "cpu",
              "ratio");
  std::vector<double> medians;
  bool met = true;
  for (size_t i = 0; i < n; ++i) {
    double a = bench::median(our_wall[i]);
    double b = bench::median(their_wall[i]);
    medians.push_back(a);
    met = met && a <= 1.5 * b;
    std::printf("%-10lld %12.2f %10.2f %10.2f %10.2f %8.2f\n", kSizes[i], a,
                bench::median(our_cpu[i]), b, bench::median(their_cpu[i]), a / b);
  }
  double growth = medians[n - 1] / medians[0];
  met = met && growth <= 1.5;
  std::printf("mailcheck at %lld keys / at %lld keys: %.2f\n", kSizes[n - 1], kSizes[0], growth);
  std::printf("goal (within 1.5x of psql, growth within 1.5): %s\n", met ? "met" : "MISSED");
  return 0;
}
