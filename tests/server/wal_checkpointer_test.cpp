// The log's checkpoints off the committing thread: the thread copies the log
// back once it passes its size, a writer that never pauses still keeps the
// log bounded, and every committed row is there after a reopen.
#include "server/wal_checkpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/support/temp_folder.h"

namespace server {
namespace {

constexpr int kPages = 100;        // the checkpointer's threshold in these tests
constexpr int kRowsPerCommit = 200;  // about 50 pages of 4 KiB: a kilobyte a row

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
  }
  ~Db() { sqlite3_close(db); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
  }
  void CommitRows() {
    Exec("BEGIN");
    Exec("INSERT INTO t (b) SELECT randomblob(1000) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
         " WHERE i < " + std::to_string(kRowsPerCommit) + ") SELECT i FROM n)");
    Exec("COMMIT");
  }
  long long Rows() {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &s, nullptr);
    sqlite3_step(s);
    const long long n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
  }
};

TEST(WalCheckpointer, TheThreadCheckpointsOnceTheLogPassesItsSize) {
  test_support::TempFolder folder;
  const std::string path = (folder / "db").string();
  Db writer(path);
  writer.Exec("CREATE TABLE t (b BLOB)");
  WalCheckpointer checkpointer(path, kPages);
  checkpointer.Attach(writer.db);
  for (int i = 0; i < 3; ++i) writer.CommitRows();  // about 150 pages
  // Waits on the checkpointer's own count; the limit is only for a broken one.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (checkpointer.checkpoints() == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(checkpointer.checkpoints(), 1);
}

TEST(WalCheckpointer, AWriterThatNeverPausesKeepsTheLogBoundedAndLosesNothing) {
  test_support::TempFolder folder;
  const std::string path = (folder / "db").string();
  constexpr int kCommits = 60;  // about 3,000 pages: 30 times the threshold
  {
    Db writer(path);
    writer.Exec("CREATE TABLE t (b BLOB)");
    WalCheckpointer checkpointer(path, kPages);
    checkpointer.Attach(writer.db);
    std::uintmax_t largest = 0;
    for (int i = 0; i < kCommits; ++i) {
      writer.CommitRows();
      largest = std::max(largest, std::filesystem::file_size(path + "-wal"));
    }
    // Eight times the threshold plus one commit's pages, with room for SQLite's frame headers.
    EXPECT_LT(largest, std::uintmax_t{(8 * kPages + 2 * 60) * 4200}) << "the log grew without a checkpoint";
  }
  Db reader(path);
  EXPECT_EQ(reader.Rows(), kCommits * kRowsPerCommit);
}

}  // namespace
}  // namespace server
