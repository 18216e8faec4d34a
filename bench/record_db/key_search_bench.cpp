// first_key and find_key on a "To ID" index of 1,000 to 1,000,000 keys, one
// record per key, as the mail check searches it: inside a read transaction
// of a shared database. BM_ReadTransactionFind adds the transaction's own
// cost (the lock, SQLite's read lock and its check of the file header).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/db/record_database.h"

namespace platform {
namespace {

constexpr database_id dba = database_id::dba;

// Padding to seven digits makes text order equal number order for the sizes used here: U0000099
// sorts before U0000100.
std::string key_of(int64_t i) {
  char key[32];
  std::snprintf(key, sizeof key, "U%07lld", static_cast<long long>(i));
  return key;
}

// The benchmark databases, built once per size in a directory of their own.
class Databases {
 public:
  Databases() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keybench-XXXXXX").string();
    // The X's are replaced inside the string itself, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~Databases() { std::filesystem::remove_all(dir_); }

  // Builds the database on the first request for a size and returns the stored path after that.
  // The reference stays valid as more sizes are added, because a std::map does not move its
  // elements.
  const std::string& with_keys(int64_t count) {
    auto it = paths_.find(count);
    if (it != paths_.end()) return it->second;
    std::string path = dir_ + "/mail" + std::to_string(count) + ".mbx";
    RecordDatabase db;
    db.create_database(dba, path, place::in_file);
    // One transaction covers the index and all the records, so filling does not pay for a commit
    // per record.
    db.begin_transaction(dba, access_mode::readwrite);
    db.create_index(dba, "To ID");
    index_id to = db.open_index(dba, "To ID");
    for (int64_t i = 0; i < count; ++i) {
      std::string key = key_of(i);
      record_ref r = db.add_record(dba, "mailitem",
                                   "mailitem(\"m" + key + "\",\"" + key +
                                       "\",\"R897\",\"Subject\",\"file.txt\",\"1995-03-01\")");
      db.add_key(dba, to, key, r);
    }
    db.end_transaction(dba);
    db.close_database(dba);
    return paths_[count] = path;
  }

 private:
  std::string dir_;
  std::map<int64_t, std::string> paths_;
};

Databases& databases() {
  // Made on first use and destroyed at normal exit, which removes the folder; all the benchmarks
  // share the files until then.
  static Databases all;
  return all;
}

// A station with the database open for reading, inside a read transaction.
class Reader {
 public:
  explicit Reader(int64_t keys) {
    // A missing database is built here, before the benchmark's loop starts, so building is not
    // timed. The transaction stays open for the reader's life, which leaves its cost out of the
    // searches.
    db_.open_database_shared(dba, databases().with_keys(keys), access_mode::read,
                             deny_mode::denynone);
    db_.begin_transaction(dba, access_mode::read);
    index_ = db_.open_index(dba, "To ID");
  }
  ~Reader() { db_.close_database(dba); }

  RecordDatabase& db() { return db_; }
  index_id index() const { return index_; }

 private:
  RecordDatabase db_;
  index_id index_;
};

void BM_FirstKey(benchmark::State& state) {
  Reader reader(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.db().first_key(dba, reader.index()));
  }
}

void BM_FindKey(benchmark::State& state) {
  const int64_t keys = state.range(0);
  Reader reader(keys);
  // The fixed seed gives every run the same keys. They are drawn and formatted ahead of the loop
  // to keep that work out of the timing, and the remainder keeps each number between 0 and keys -
  // 1, so every key exists. After 4096 searches the list starts over.
  std::mt19937_64 random(42);
  std::vector<std::string> wanted;
  for (int i = 0; i < 4096; ++i) wanted.push_back(key_of(random() % keys));
  size_t next = 0;
  for (auto _ : state) {
    if (!reader.db().find_key(dba, reader.index(), wanted[next++ % wanted.size()])) {
      state.SkipWithError("key not found");
      break;
    }
  }
}

void BM_FindAbsentKey(benchmark::State& state) {
  Reader reader(state.range(0));
  for (auto _ : state) {
    // Every key begins with "U", so this one is never in the index, although the records contain
    // the same text.
    if (reader.db().find_key(dba, reader.index(), "R897")) {
      state.SkipWithError("absent key found");
      break;
    }
  }
}

void BM_ReadTransactionFind(benchmark::State& state) {
  const int64_t keys = state.range(0);
  RecordDatabase db;
  db.open_database_shared(dba, databases().with_keys(keys), access_mode::read, deny_mode::denynone);
  std::string wanted = key_of(keys / 2);
  for (auto _ : state) {
    // The database is opened once outside the loop; each pass times the begin, opening the index,
    // both searches, closing the index and the end. The transaction is ended before found is
    // tested, so a failed search leaves none open.
    db.begin_transaction(dba, access_mode::read);
    index_id to = db.open_index(dba, "To ID");
    bool found = db.first_key(dba, to) && db.find_key(dba, to, wanted);
    db.close_index(dba, to);
    db.end_transaction(dba);
    if (!found) {
      state.SkipWithError("key not found");
      break;
    }
  }
  db.close_database(dba);
}

// Each benchmark runs at 1000, 10000, 100000 and 1000000 keys.
BENCHMARK(BM_FirstKey)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_FindKey)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_FindAbsentKey)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_ReadTransactionFind)->RangeMultiplier(10)->Range(1000, 1000000);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
