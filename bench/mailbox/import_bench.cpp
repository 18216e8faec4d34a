// `mbxtool import` of a mailbox of 1,000,000 mailitem records with their
// "To ID" keys, beside the sqlite3 command loading the same rows into an
// empty mailbox in one transaction (an INSERT script, the rows with their
// checksums); then mailcheck's check path on the imported mailbox beside
// sqlite3's point query. All are whole processes; the figures are medians
// of interleaved rounds, of wall time and of the CPU time the process used.
//
// The input files are built once in bench-data/ under the working
// directory and kept for later runs.
// Arguments: [RECORDS (1000000)] [IMPORT_ROUNDS (3)] [CHECK_ROUNDS (50)]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/mailbox/process_run.h"
#include "platform/db/file/record_sums.h"

namespace {

const char* const kIndexes[] = {"MailSystem", "User ID", "Surname", "From ID", "MailName", "To ID"};
constexpr int kToIdRow = 6;  // "To ID" is the sixth index made

std::string key_of(long long i) {
  char key[32];
  std::snprintf(key, sizeof key, "U%07lld", i);
  return key;
}

std::string record_of(long long i) {
  std::string key = key_of(i);
  return "mailitem(\"m" + key + "\",\"R897\",\"" + key +
         "\",\"Subject\",\"file.txt\",\"1995-03-01\")";
}

// The import text and the same rows as an INSERT script, built when missing.
void make_inputs(const std::string& dir, long long records) {
  if (std::filesystem::exists(dir + "/mail.sql") && std::filesystem::exists(dir + "/mail.sums")) {
    return;
  }
  std::filesystem::create_directories(dir);
  std::fprintf(stderr, "building %s\n", dir.c_str());
  std::ofstream text(dir + "/mail.txt", std::ios::binary);
  for (const char* index : kIndexes) text << "index(\"" << index << "\")\r\n";
  std::ofstream sql(dir + "/mail.tmp", std::ios::binary);
  sql << "BEGIN;\n";
  for (long long i = 0; i < records; ++i) {
    std::string record = record_of(i);
    text << record << " \"To ID\"=\"" << key_of(i) << "\"\r\n";
    sql << "INSERT INTO records (id, chain, record, sum) VALUES (" << i + 1 << ",'mailitem','"
        << record << "'," << platform::record_sum(i + 1, "mailitem", record)
        << ");\nINSERT INTO keys (idx, key, record, sum) VALUES (" << kToIdRow << ",'" << key_of(i)
        << "'," << i + 1 << "," << platform::key_sum(kToIdRow, key_of(i), i + 1) << ");\n";
  }
  text << "end(" << records << "," << records << ")\r\n";
  sql << "COMMIT;\n";
  sql.close();
  std::filesystem::rename(dir + "/mail.tmp", dir + "/mail.sql");
  std::ofstream(dir + "/mail.sums") << "mail.txt has its end line, mail.sql the checksums\n";
}

using bench::failed;

}  // namespace

int main(int argc, char** argv) {
  long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  int import_rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  int check_rounds = argc > 3 ? std::atoi(argv[3]) : 50;
  if (records < 1 || import_rounds < 1 || check_rounds < 1) {
    std::fprintf(stderr, "usage: mailbox_import_bench [RECORDS] [IMPORT_ROUNDS] [CHECK_ROUNDS]\n");
    return 2;
  }
  const std::string dir = std::filesystem::absolute("bench-data/import-" + std::to_string(records));
  make_inputs(dir, records);
  const std::string ours = dir + "/mail.mbx";
  const std::string theirs = dir + "/sqlite3.mbx";

  std::vector<bench::RunCost> imports, loads;
  for (int round = 0; round < import_rounds; ++round) {
    std::filesystem::remove(ours);
    imports.push_back(bench::run_process({MBXTOOL_PATH, "import", ours}, dir + "/mail.txt"));
    if (failed(imports.back(), "mbxtool import")) return 1;
    std::filesystem::remove(theirs);
    std::vector<std::string> create = {MBXTOOL_PATH, "create", theirs};
    if (failed(bench::run_process(create), "mbxtool create")) return 1;
    loads.push_back(bench::run_process({"sqlite3", theirs}, dir + "/mail.sql"));
    if (failed(loads.back(), "sqlite3 (is the sqlite3 package installed?)")) return 1;
  }

  const std::string user = key_of(records / 2);
  std::ofstream(dir + "/vq-misc.cfg", std::ios::binary)
      << "miscell_vars(1,78,1,\"" << dir << "/\",\"" << user << "\",\"\")\r\n";
  const std::vector<std::string> check = {bench::bench_dir() + "mailcheck_probe", dir};
  const std::vector<std::string> query = {
      "sqlite3", "-readonly", ours,
      "SELECT key, record FROM keys WHERE idx = (SELECT id FROM indexes WHERE name = 'To ID')"
      " AND key = '" +
          user + "' ORDER BY record LIMIT 1;"};
  std::vector<bench::RunCost> checks, queries;
  if (!bench::interleaved(check, query, check_rounds, &checks, &queries)) return 1;

  const bench::Medians a = bench::medians(imports), b = bench::medians(loads),
                       c = bench::medians(checks), d = bench::medians(queries);
  std::printf("%lld records with their \"To ID\" keys; medians of %d and %d interleaved rounds\n",
              records, import_rounds, check_rounds);
  std::printf("%-34s %10s %10s\n", "", "wall ms", "CPU ms");
  std::printf("%-34s %10.0f %10.0f\n", "mbxtool import", a.wall, a.cpu);
  std::printf("%-34s %10.0f %10.0f\n", "sqlite3, INSERT script", b.wall, b.cpu);
  std::printf("%-34s %10.2f %10.2f\n", "import / sqlite3", a.wall / b.wall, a.cpu / b.cpu);
  std::printf("%-34s %10.2f %10.2f\n", "mailcheck check path", c.wall, c.cpu);
  std::printf("%-34s %10.2f %10.2f\n", "sqlite3 point query", d.wall, d.cpu);
  std::printf("%-34s %10.2f %10.2f\n", "check path / point query", c.wall / d.wall, c.cpu / d.cpu);
  return 0;
}
