// Moving a mailbox of 100,000 records with three keys each to and from a
// server mailbox, beside psql's \copy of the same three tables on the same
// server: `mbxtool import` and `mbxtool copy` from a file against \copy
// FROM of the tables' rows in one transaction, and `mbxtool export`
// against \copy TO. All are whole processes, run in turn in each round;
// the figures are medians of wall time and of the CPU time the process
// used (the server's work is in the wall time only).
//
// The server is started for the run in a folder of its own (the tests'
// pg-server.sh) and stopped at the end; each timed fill goes into a fresh
// database. The import text, the file mailbox and psql's files of rows are
// built once in bench-data/ under the working directory and kept.
// Arguments: [RECORDS (100000)] [ROUNDS (5)]
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/mailbox/process_run.h"

namespace {

using bench::failed;
using bench::psql;

// The import text: three indexes, then records of the three kinds, each
// with a key of its own in "From ID" and "MailName" and one of 997 shared
// keys in "To ID".
void write_text(const std::string& path, long long records) {
  std::ofstream text(path, std::ios::binary);
  text << "index(\"To ID\")\r\nindex(\"From ID\")\r\nindex(\"MailName\")\r\n";
  char line[256];
  for (long long i = 0; i < records; ++i) {
    if (i % 100 == 99) {
      std::snprintf(line, sizeof line, "mailuser(\"U%07lld\",\"\",\"\",\"\",\"\",\"\",\"\",5,\"\")",
                    i);
    } else {
      std::snprintf(line, sizeof line,
                    "mailitem(\"m%07lld\",\"R%03lld\",\"U%07lld\",\"Subject\",\"file.txt\","
                    "\"1995-03-01\")",
                    i, i % 997, i);
    }
    text << line;
    std::snprintf(line, sizeof line,
                  " \"To ID\"=\"R%03lld\" \"From ID\"=\"U%07lld\""
                  " \"MailName\"=\"m%07lld\"\r\n",
                  i % 997, i, i);
    text << line;
  }
  text << "end(" << records << "," << 3 * records << ")\r\n";
}

const char* const kTables[] = {"indexes", "records", "keys"};

// A psql script of one \copy per table, in one transaction when it loads.
void write_script(const std::string& path, const std::string& dir, bool load) {
  std::ofstream script(path, std::ios::binary);
  if (load) script << "BEGIN;\n";
  for (const char* table : kTables) {
    script << "\\copy mailbox." << table << (load ? " FROM '" : " TO '")
           << (load ? dir + "/" + table + ".rows" : std::string("/dev/null")) << "'\n";
  }
  if (load) script << "COMMIT;\n";
}

}  // namespace

int main(int argc, char** argv) {
  const long long records = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (records < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: server_transfer_bench [RECORDS] [ROUNDS]\n");
    return 2;
  }
  bench::Service server(TEXTFORMS_SERVER_SCRIPT);
  if (!server.running()) return 1;
  const std::string mbxtool = MBXTOOL_PATH;
  const std::string dir =
      std::filesystem::absolute("bench-data/server-transfer-" + std::to_string(records));
  const std::string text = dir + "/mail.txt";
  const std::string file = dir + "/mail.mbx";
  auto sql = [&](const std::string& statement) {
    return !failed(bench::run_process({psql(), "-X", "-q", "-v", "ON_ERROR_STOP=1",
                                       server.uri("postgres"), "-c", statement}),
                   statement);
  };
  auto fresh = [&](const std::string& database) {
    return sql("DROP DATABASE IF EXISTS " + database) && sql("CREATE DATABASE " + database);
  };

  // The inputs: the text, the file mailbox, and the tables' rows as the
  // server writes them for \copy.
  if (!std::filesystem::exists(dir + "/done")) {
    std::fprintf(stderr, "building %s\n", dir.c_str());
    std::filesystem::create_directories(dir);
    write_text(text, records);
    std::filesystem::remove(file);
    if (failed(bench::run_process({mbxtool, "import", file}, text), "import into a file") ||
        !fresh("source") ||
        failed(bench::run_process({mbxtool, "import", server.uri("source")}, text), "import")) {
      return 1;
    }
    for (const char* table : kTables) {
      const std::string copy =
          std::string("\\copy mailbox.") + table + " TO '" + dir + "/" + table + ".rows'";
      if (failed(bench::run_process({psql(), "-X", "-q", server.uri("source"), "-c", copy}),
                 copy)) {
        return 1;
      }
    }
    std::ofstream(dir + "/done") << "built\n";
  }
  write_script(dir + "/load.sql", dir, true);
  write_script(dir + "/dump.sql", dir, false);
  const std::vector<std::string> load = {
      psql(), "-X", "-q", "-v", "ON_ERROR_STOP=1", server.uri("loaded"), "-f", dir + "/load.sql"};
  const std::vector<std::string> dump = {
      psql(), "-X", "-q", "-v", "ON_ERROR_STOP=1", server.uri("imported"), "-f", dir + "/dump.sql"};

  // What the server gives back is what it took.
  if (!fresh("imported") ||
      failed(bench::run_process({mbxtool, "import", server.uri("imported")}, text), "import") ||
      failed(bench::run_process({"sh", "-c", "\"$0\" export \"$1\" | cmp -s - \"$2\"", mbxtool,
                                 server.uri("imported"), text}),
             "export equal to the import text")) {
    return 1;
  }

  std::vector<bench::RunCost> imports, copies, loads, exports, dumps;
  for (int round = 0; round < rounds; ++round) {
    if (!fresh("imported")) return 1;
    imports.push_back(bench::run_process({mbxtool, "import", server.uri("imported")}, text));
    if (failed(imports.back(), "mbxtool import")) return 1;
    if (!fresh("copied") ||
        failed(bench::run_process({mbxtool, "create", server.uri("copied"), "--no-indexes"}),
               "mbxtool create")) {
      return 1;
    }
    copies.push_back(bench::run_process({mbxtool, "copy", file, server.uri("copied")}));
    if (failed(copies.back(), "mbxtool copy")) return 1;
    if (!fresh("loaded") ||
        failed(bench::run_process({mbxtool, "create", server.uri("loaded"), "--no-indexes"}),
               "mbxtool create")) {
      return 1;
    }
    loads.push_back(bench::run_process(load));
    if (failed(loads.back(), "psql \\copy FROM")) return 1;
    exports.push_back(bench::run_process({mbxtool, "export", server.uri("imported")}));
    if (failed(exports.back(), "mbxtool export")) return 1;
    dumps.push_back(bench::run_process(dump));
    if (failed(dumps.back(), "psql \\copy TO")) return 1;
  }

  using bench::medians;
  const bench::Medians i = medians(imports), c = medians(copies), l = medians(loads),
                       e = medians(exports), d = medians(dumps);
  std::printf("%lld records with 3 keys each, to and from a server; medians of %d rounds\n",
              records, rounds);
  std::printf("%-40s %10s %10s\n", "", "wall ms", "CPU ms");
  std::printf("%-40s %10.0f %10.0f\n", "mbxtool import", i.wall, i.cpu);
  std::printf("%-40s %10.0f %10.0f\n", "mbxtool copy, file to server", c.wall, c.cpu);
  std::printf("%-40s %10.0f %10.0f\n", "psql \\copy FROM, three tables", l.wall, l.cpu);
  std::printf("%-40s %10.0f %10.0f\n", "mbxtool export", e.wall, e.cpu);
  std::printf("%-40s %10.0f %10.0f\n", "psql \\copy TO, three tables", d.wall, d.cpu);
  const double import_ratio = i.wall / l.wall, copy_ratio = c.wall / l.wall,
               export_ratio = e.wall / d.wall;
  std::printf("%-40s %10.2f\n", "import / \\copy FROM", import_ratio);
  std::printf("%-40s %10.2f\n", "copy / \\copy FROM", copy_ratio);
  std::printf("%-40s %10.2f\n", "export / \\copy TO", export_ratio);
  const bool met = import_ratio <= 1.5 && copy_ratio <= 1.5 && export_ratio <= 2.0;
  std::printf("goal (import and copy within 1.5x, export within 2x): %s\n", met ? "met" : "MISSED");
  return 0;
}
