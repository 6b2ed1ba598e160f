#include "server/wal_checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace server {

WalCheckpointer::WalCheckpointer(const std::string& path, WriteGate& gate, WalLimits limits)
    : gate_(gate), limits_(limits) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = "cannot open SQLite database " + path + " for checkpoints: " + sqlite3_errstr(rc);
    sqlite3_close(db_);
    throw std::runtime_error(msg);
  }
  // A restart waits this long for readers to leave the log (the writers are held meanwhile).
  sqlite3_busy_timeout(db_, static_cast<int>(limits_.reader_wait.count()));
  sqlite3_wal_hook(db_, nullptr, nullptr);  // this connection never writes; it only copies
  // A connection reaches the log only once it has read the database.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  int page = 4096;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    page = std::max(512, sqlite3_column_int(s, 0));
  sqlite3_finalize(s);
  // A log frame is a page and a 24-byte header.
  const std::int64_t frame = page + 24;
  copy_every_frames_ = static_cast<int>(std::max<std::int64_t>(1, limits_.copy_every_bytes / frame));
  restart_frames_ = static_cast<int>(std::max<std::int64_t>(1, limits_.restart_bytes / frame));
  thread_ = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  sqlite3_close(db_);
}

void WalCheckpointer::Watch(sqlite3* db) {
  sqlite3_wal_hook(db, &WalCheckpointer::OnCommit, this);
  const std::string sql = "PRAGMA journal_size_limit=" + std::to_string(limits_.restart_bytes);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int WalCheckpointer::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::int64_t WalCheckpointer::restarts() const {
  std::lock_guard lock(mutex_);
  return restarts_;
}

int WalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int frames) {
  auto& c = *static_cast<WalCheckpointer*>(self);
  bool wake = false;
  {
    std::lock_guard lock(c.mutex_);
    c.frames_ = frames;
    wake = frames >= c.copied_at_ + c.copy_every_frames_ || frames >= c.restart_frames_;
  }
  if (wake) c.wake_.notify_one();
  return SQLITE_OK;
}

bool WalCheckpointer::Checkpoint(int mode, int& log_frames, int& copied) {
  copied = 0;
  log_frames = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &log_frames, &copied);
  // Busy (readers still on the log, another checkpoint) is for the next round;
  // so is a failing disk, which the writers report themselves.
  return rc == SQLITE_OK && log_frames >= 0 && copied == log_frames;
}

void WalCheckpointer::Run() {
  using Clock = std::chrono::steady_clock;
  auto last_hold = Clock::now() - limits_.min_hold_gap;
  std::unique_lock lock(mutex_);
  for (;;) {
    // Also on a timer: the log may have started over, and a copy that failed is tried again.
    wake_.wait_for(lock, std::chrono::milliseconds(200), [&] {
      const bool may_hold = Clock::now() - last_hold >= limits_.min_hold_gap;
      return stopping_ || frames_ >= copied_at_ + copy_every_frames_ || (frames_ >= restart_frames_ && may_hold);
    });
    if (stopping_) return;
    const bool long_log = frames_ >= restart_frames_;
    lock.unlock();
    int log_frames = 0, copied = 0;
    Checkpoint(SQLITE_CHECKPOINT_PASSIVE, log_frames, copied);
    bool restarted = false;
    if ((long_log || log_frames >= restart_frames_) && Clock::now() - last_hold >= limits_.min_hold_gap) {
      // Each passive pass copies what the commits during the last one added,
      // which shrinks as long as copying outpaces the writers; the writers
      // are then held only while the last few commits' pages are copied.
      for (int pass = 0; pass < 4 && Frames() - copied > restart_frames_ / 64; ++pass)
        Checkpoint(SQLITE_CHECKPOINT_PASSIVE, log_frames, copied);
      gate_.Hold();
      restarted = Checkpoint(SQLITE_CHECKPOINT_RESTART, log_frames, copied);
      gate_.Release();
      last_hold = Clock::now();
    }
    lock.lock();
    if (restarted) {
      ++restarts_;
      frames_ = 0;
    }
    copied_at_ = frames_;
  }
}

}  // namespace server
