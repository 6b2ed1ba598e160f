// Keeps a SQLite write-ahead log small without making writers pay for it.
//
// Left to itself, the connection that commits copies the log into the
// database every thousand pages, and each copy waits for the disk twice:
// every writer queued behind that commit waits too. Here the committing
// connections only report the log's length; a thread of its own copies the
// log into the database now and then (a passive checkpoint, which never
// stops a writer). A log that keeps growing still has to start over from its
// beginning, which SQLite does only when a write begins with every page of
// the log already copied: so once the log passes its limit the writers are
// held back for a moment (between two transactions, never inside one) while
// the last pages are copied, and the next write starts the log over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "server/write_gate.h"

struct sqlite3;

namespace server {

struct WalLimits {
  /// Log growth, in bytes, after which the thread copies it into the database (writers go on).
  std::int64_t copy_every_bytes = 8 << 20;
  /// Log length, in bytes, past which writers are held so the log can start over;
  /// also the length the log file is cut back to when it does.
  std::int64_t restart_bytes = 64 << 20;
  /// How long a restart waits for readers still on the log before it tries again later.
  std::chrono::milliseconds reader_wait{100};
  /// The least time between two holds, so a log that cannot restart (a reader that
  /// stays) does not hold writers back over and over.
  std::chrono::milliseconds min_hold_gap{200};
};

class WalCheckpointer {
 public:
  /// Opens a connection of its own to the database at `path` (in WAL mode already).
  WalCheckpointer(const std::string& path, WriteGate& gate, WalLimits limits);
  /// Stops the thread; the connection's close copies what is left.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  /// Makes `db` (a connection that writes) report its commits here instead of
  /// checkpointing itself, and cut the log file back when it starts it over.
  void Watch(sqlite3* db);

  /// Times the log started over after a hold (for tests and metrics).
  std::int64_t restarts() const;

 private:
  static int OnCommit(void* self, sqlite3* db, const char* schema, int frames);
  void Run();
  /// True when every frame of the log is in the database; `copied` counts those that are.
  bool Checkpoint(int mode, int& log_frames, int& copied);
  int Frames() const;

  WriteGate& gate_;
  WalLimits limits_;
  sqlite3* db_ = nullptr;
  int copy_every_frames_ = 0;
  int restart_frames_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  int frames_ = 0;          // the log's length at the last commit
  int copied_at_ = 0;       // its length at the last copy
  std::int64_t restarts_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
