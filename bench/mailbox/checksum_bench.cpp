// The checksums of a mailbox file at 1,000,000 records, as whole processes:
// `mbxtool check` of a mailbox with checksums beside
// `sqlite3 F 'PRAGMA integrity_check'` on the same file (the database's own
// check alone; goal: within 3x), then mailcheck's check path on that mailbox
// beside the same path on a copy made without checksums (goal: within
// 1.1x). Medians of interleaved rounds, of wall time and of the CPU time
// the process used.
//
// The mailboxes are built once in bench-data/ under the working directory
// (by mbxtool import; the copy without checksums by dropping the columns
// with sqlite3) and kept for later runs.
// Arguments: [RECORDS (1000000)] [CHECK_ROUNDS (5)] [MAIL_ROUNDS (50)]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/mailbox/process_run.h"

namespace {

const char* const kIndexes[] = {"MailSystem", "User ID", "Surname", "From ID", "MailName", "To ID"};

std::string key_of(long long i) {
  char key[32];
  std::snprintf(key, sizeof key, "U%07lld", i);
  return key;
}

// DIR/summed/mail.mbx, imported, and DIR/plain/mail.mbx, the same without
// the checksum columns; each folder with the settings of a mail check for
// the user in the middle. False when a step failed.
bool make_mailboxes(const std::string& dir, long long records) {
  if (std::filesystem::exists(dir + "/made")) return true;
  std::fprintf(stderr, "building %s\n", dir.c_str());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/summed");
  std::filesystem::create_directories(dir + "/plain");
  {
    std::ofstream text(dir + "/mail.txt", std::ios::binary);
    for (const char* index : kIndexes) text << "index(\"" << index << "\")\r\n";
    for (long long i = 0; i < records; ++i) {
      const std::string key = key_of(i);
      text << "mailitem(\"m" << key << "\",\"R897\",\"" << key
           << "\",\"Subject\",\"file.txt\",\"1995-03-01\") \"To ID\"=\"" << key << "\"\r\n";
    }
    text << "end(" << records << "," << records << ")\r\n";
  }
  const std::string summed = dir + "/summed/mail.mbx";
  const std::string plain = dir + "/plain/mail.mbx";
  if (failed(bench::run_process({MBXTOOL_PATH, "import", summed}, dir + "/mail.txt"),
             "mbxtool import")) {
    return false;
  }
  std::filesystem::copy_file(summed, plain);
  if (failed(bench::run_process({"sqlite3", plain,
                                 "ALTER TABLE records DROP COLUMN sum;"
                                 "ALTER TABLE keys DROP COLUMN sum; VACUUM;"}),
             "sqlite3 (is the sqlite3 package installed?)")) {
    return false;
  }
  if (failed(bench::run_process({"sqlite3", summed, "VACUUM"}), "sqlite3")) return false;
  for (const char* folder : {"summed", "plain"}) {
    const std::string in = dir + "/" + folder;
    std::ofstream(in + "/vq-misc.cfg", std::ios::binary)
        << "miscell_vars(1,78,1,\"" << in << "/\",\"" << key_of(records / 2) << "\",\"\")\r\n";
  }
  std::filesystem::remove(dir + "/mail.txt");
  std::ofstream(dir + "/made") << "both mailboxes are whole\n";
  return true;
}

using bench::failed;
using bench::Medians;

void print(const char* name, const Medians& m) {
  std::printf("%-38s %10.1f %10.1f\n", name, m.wall, m.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  int check_rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  int mail_rounds = argc > 3 ? std::atoi(argv[3]) : 50;
  if (records < 2 || check_rounds < 1 || mail_rounds < 1) {
    std::fprintf(stderr, "usage: mailbox_checksum_bench [RECORDS] [CHECK_ROUNDS] [MAIL_ROUNDS]\n");
    return 2;
  }
  const std::string dir =
      std::filesystem::absolute("bench-data/checksums-" + std::to_string(records));
  if (!make_mailboxes(dir, records)) return 1;
  const std::string summed = dir + "/summed";
  const std::string plain = dir + "/plain";

  std::vector<bench::RunCost> checks, integrity;
  if (!bench::interleaved({MBXTOOL_PATH, "check", summed + "/mail.mbx"},
                          {"sqlite3", "-readonly", summed + "/mail.mbx", "PRAGMA integrity_check"},
                          check_rounds, &checks, &integrity)) {
    return 1;
  }
  const std::string probe = bench::bench_dir() + "mailcheck_probe";
  std::vector<bench::RunCost> with_sums, without;
  if (!bench::interleaved({probe, summed}, {probe, plain}, mail_rounds, &with_sums, &without))
    return 1;

  const Medians a = bench::medians(checks), b = bench::medians(integrity);
  const Medians c = bench::medians(with_sums), d = bench::medians(without);
  std::printf("%lld mailitem records with their \"To ID\" keys; medians of %d and %d rounds\n",
              records, check_rounds, mail_rounds);
  std::printf("%-38s %10s %10s\n", "", "wall ms", "CPU ms");
  print("mbxtool check (with checksums)", a);
  print("sqlite3 PRAGMA integrity_check", b);
  std::printf("%-38s %10.2f %10.2f   (goal: within 3)\n", "check / integrity_check",
              a.wall / b.wall, a.cpu / b.cpu);
  print("mail check, mailbox with checksums", c);
  print("mail check, mailbox without them", d);
  std::printf("%-38s %10.2f %10.2f   (goal: within 1.1)\n", "with / without", c.wall / d.wall,
              c.cpu / d.cpu);
  return 0;
}
