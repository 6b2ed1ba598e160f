// Copies SQLite's write-ahead log back into the database file on a thread of
// its own. Left to SQLite, the commit that crosses the log's size limit runs
// the checkpoint itself, with its fsyncs, and every submission waiting on
// that commit waits for them too. Connections attached here no longer
// checkpoint on commit; they tell this thread when the log has grown, and it
// runs a passive checkpoint (one that never blocks a writer or a reader) on
// its own connection. A passive checkpoint cannot restart a log that a busy
// writer keeps appending to, so past eight times the size the committing
// connection checkpoints itself, as SQLite would (most of the log is already
// copied by then): the log stays bounded. What a commit guarantees does not
// change: a committed transaction is in the log, and the log is what a
// restart reads.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

class WalCheckpointer {
 public:
  /// `pages`: the log's size, in pages, that asks for a checkpoint.
  explicit WalCheckpointer(const std::string& path, int pages = 1000);
  /// Runs a last checkpoint and stops.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  /// Hands `db`'s checkpoints to this thread (before `db` is used).
  void Attach(sqlite3* db);
  /// Checkpoints run so far.
  long checkpoints() const;

 private:
  static int OnCommit(void* self, sqlite3* db, const char* schema, int pages);
  void Run();

  int pages_;
  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
  long checkpoints_ = 0;
  std::thread thread_;
};

}  // namespace server
