#include "server/wal_checkpointer.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server {

WalCheckpointer::WalCheckpointer(const std::string& path, int pages) : pages_(pages) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = "cannot open SQLite database " + path + " for checkpoints: " + sqlite3_errstr(rc);
    sqlite3_close(db_);
    throw std::runtime_error(msg);
  }
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_wal_autocheckpoint(db_, 0);
  thread_ = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void WalCheckpointer::Attach(sqlite3* db) {
  sqlite3_wal_autocheckpoint(db, 0);  // commits no longer checkpoint...
  sqlite3_wal_hook(db, &WalCheckpointer::OnCommit, this);  // ...they report the log's size here
}

long WalCheckpointer::checkpoints() const {
  std::lock_guard lock(mutex_);
  return checkpoints_;
}

int WalCheckpointer::OnCommit(void* self, sqlite3* db, const char* schema, int pages) {
  auto& c = *static_cast<WalCheckpointer*>(self);
  if (pages < c.pages_) return SQLITE_OK;
  if (pages >= 8 * c.pages_) {
    // A failure here is no failure of the commit, which is done: the log just stays longer.
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  {
    std::lock_guard lock(c.mutex_);
    if (c.wanted_) return SQLITE_OK;
    c.wanted_ = true;
  }
  c.wake_.notify_one();
  return SQLITE_OK;
}

void WalCheckpointer::Run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return wanted_ || stopping_; });
      if (stopping_) break;
      wanted_ = false;
    }
    // Passive: copies what no reader still needs and never waits for a lock.
    // A checkpoint that fails (a full disk) leaves the log as it is; the next
    // commit past the size asks again.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    std::lock_guard lock(mutex_);
    ++checkpoints_;
  }
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace server
