#include "server/sqlite_store.h"

#include <fcntl.h>  // Required for: open (a new file with mode 0600)
#include <sqlite3.h>
#include <unistd.h>  // Required for: close

#include <map>
#include <stdexcept>

#include "server/schema.h"
#include "server/service_error.h"

namespace server {
namespace {

// Errors that mean "the database is not usable right now" rather than a bug:
// reported as 503 so that clients retry later.
bool IsUnavailable(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_IOERR: case SQLITE_CANTOPEN:
    case SQLITE_FULL: case SQLITE_READONLY: case SQLITE_CORRUPT: case SQLITE_NOTADB: case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
  if (db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_FOREIGNKEY)  // the account is gone
    throw ServiceError(ErrorKind::kNotFound, "the account of this ticket does not exist");
  const std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  if (IsUnavailable(code)) throw StoreUnavailable(msg);
  throw std::runtime_error(msg);
}

}  // namespace

// One connection with its prepared statements, used by one thread at a time.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string msg = "cannot open SQLite database " + path + ": " + sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw std::runtime_error(msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    // Rows here are tens of bytes and a commit logs every page it touched in
    // whole: small pages log a third of the bytes a score costs with 4 KB
    // ones. Only a new database takes it; an existing one keeps its size.
    Exec("PRAGMA page_size=1024");
    Exec("PRAGMA journal_mode=WAL");
    // NORMAL: a commit is in the log, in the operating system's hands, before
    // it returns, so a killed process loses nothing; the log reaches the disk
    // before any checkpoint copies it (see WalCheckpointer), so a power loss
    // may drop the last transactions but never leaves a broken database.
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
  }
  ~SqliteConnection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void Exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      if (IsUnavailable(rc)) throw StoreUnavailable(sql + ": " + msg);
      throw std::runtime_error(sql + ": " + msg);
    }
  }

  /// A reset statement for `sql`, prepared once per connection.
  sqlite3_stmt* Prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, "prepare");
    statements_.emplace(sql, stmt);
    return stmt;
  }

  void Bind(sqlite3_stmt* stmt, int index, const std::string& text) {
    Check(sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
  }
  /// Binds without a copy: `text` must outlive the statement's next reset
  /// and the clearing of its bindings.
  void BindBorrowed(sqlite3_stmt* stmt, int index, const std::string& text) {
    Check(sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC), "bind");
  }
  void BindBlob(sqlite3_stmt* stmt, int index, const std::string& bytes) {
    Check(sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), "bind");
  }
  void Bind(sqlite3_stmt* stmt, int index, std::int64_t value) { Check(sqlite3_bind_int64(stmt, index, value), "bind"); }

  /// SQLITE_ROW or SQLITE_DONE; anything else throws.
  int Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(stmt);
      Fail(db_, rc, "step");
    }
    return rc;
  }

  static std::optional<std::string> Text(sqlite3_stmt* stmt, int col) {
    if (sqlite3_column_type(stmt, col) == SQLITE_NULL) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
  }

  int Changes() const { return sqlite3_changes(db_); }
  sqlite3* handle() { return db_; }

  /// The first column of the first row of `sql`, as text ("" for none).
  std::string QueryText(const char* sql) {
    sqlite3_stmt* stmt = Prepare(sql);
    std::string out;
    if (Step(stmt) == SQLITE_ROW) out = Text(stmt, 0).value_or("");
    sqlite3_reset(stmt);
    return out;
  }

  void Check(int rc, const char* what) {
    if (rc != SQLITE_OK) Fail(db_, rc, what);
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;  // keyed by the address of the schema constants
};

// Borrows a connection for one operation and gives it back, even on a throw.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : store_(store) {
    std::unique_lock lock(store_.mutex_);
    store_.available_.wait(lock, [&] { return !store_.idle_.empty(); });
    conn_ = std::move(store_.idle_.back());
    store_.idle_.pop_back();
  }
  ~Lease() {
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(std::move(conn_));
    store_.available_.notify_one();
  }
  SqliteConnection* operator->() { return conn_.get(); }
  SqliteConnection& operator*() { return *conn_; }

 private:
  SqliteStore& store_;
  std::unique_ptr<SqliteConnection> conn_;
};

namespace {

// Rolls back unless committed, so a failure mid-transaction leaves nothing half-written.
class Transaction {
 public:
  // Both prepared once per connection: a batch of scores begins and commits
  // thousands of times a second.
  explicit Transaction(SqliteConnection& c) : c_(c) { c_.Step(c_.Prepare("BEGIN IMMEDIATE")); }
  ~Transaction() {
    if (!done_) {
      try { c_.Exec("ROLLBACK"); } catch (...) {}
    }
  }
  void Commit() {
    c_.Step(c_.Prepare("COMMIT"));
    done_ = true;
  }

 private:
  SqliteConnection& c_;
  bool done_ = false;
};

void Migrate(SqliteConnection& c) {
  Transaction tx(c);
  c.Exec(schema::kCreateVersionTable);
  int version = 0;
  bool has_row = false;
  {
    sqlite3_stmt* s = c.Prepare(schema::kReadVersion);
    if (c.Step(s) == SQLITE_ROW) {
      version = sqlite3_column_int(s, 0);
      has_row = true;
    }
    sqlite3_reset(s);
  }
  const auto& migrations = schema::Migrations();
  if (version > static_cast<int>(migrations.size()))
    throw std::runtime_error("the database's schema version " + std::to_string(version) +
                             " is newer than this server knows; upgrade the server");
  for (int v = version; v < static_cast<int>(migrations.size()); ++v)
    for (const auto& sql : migrations[v]) c.Exec(sql);
  if (version != static_cast<int>(migrations.size())) {
    sqlite3_stmt* s = c.Prepare(has_row ? schema::kUpdateVersion : schema::kInsertVersion);
    c.Bind(s, 1, static_cast<std::int64_t>(migrations.size()));
    c.Step(s);
  }
  tx.Commit();
}

}  // namespace

namespace {

// A new database file is the server's own: scores and account hashes are
// not for other users of the machine. SQLite gives its -wal and -shm files
// the mode of the database file.
void CreatePrivately(const std::string& path) {
  if (path == ":memory:" || path.rfind("file:", 0) == 0) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, int pool_size, WalLimits wal) {
  CreatePrivately(path);
  // Every connection to ":memory:" is a database of its own, so it gets one.
  const int n = path == ":memory:" ? 1 : std::max(1, pool_size);
  for (int i = 0; i < n; ++i) {
    idle_.push_back(std::make_unique<SqliteConnection>(path));
    if (i == 0) Migrate(*idle_.back());
  }
  // An in-memory database has no log to keep.
  static constexpr char kJournalMode[] = "PRAGMA journal_mode";
  if (idle_.front()->QueryText(kJournalMode) == "wal") {
    checkpointer_ = std::make_unique<WalCheckpointer>(path, gate_, wal);
    for (auto& c : idle_) checkpointer_->Watch(c->handle());
  }
}

SqliteStore::~SqliteStore() = default;

std::optional<PlayerRecord> SqliteStore::FindByCustomIdHash(const std::string& custom_id_hash) {
  Lease c(*this);
  sqlite3_stmt* s = c->Prepare(schema::kFindByHash);
  c->Bind(s, 1, custom_id_hash);
  std::optional<PlayerRecord> out;
  if (c->Step(s) == SQLITE_ROW) out = PlayerRecord{*SqliteConnection::Text(s, 0), SqliteConnection::Text(s, 1)};
  sqlite3_reset(s);
  return out;
}

std::optional<PlayerRecord> SqliteStore::FindPlayer(const std::string& player_id) {
  Lease c(*this);
  sqlite3_stmt* s = c->Prepare(schema::kFindPlayer);
  c->Bind(s, 1, player_id);
  std::optional<PlayerRecord> out;
  if (c->Step(s) == SQLITE_ROW) out = PlayerRecord{*SqliteConnection::Text(s, 0), SqliteConnection::Text(s, 1)};
  sqlite3_reset(s);
  return out;
}

bool SqliteStore::InsertPlayer(const std::string& player_id, const std::string& custom_id_hash, std::int64_t created_at) {
  Lease c(*this);
  WriteGate::Pass pass(gate_);
  sqlite3_stmt* s = c->Prepare(schema::kInsertPlayer);
  c->Bind(s, 1, player_id);
  c->Bind(s, 2, custom_id_hash);
  c->Bind(s, 3, created_at);
  c->Step(s);
  const bool created = c->Changes() == 1;
  sqlite3_reset(s);
  return created;
}

bool SqliteStore::SetDisplayName(const std::string& player_id, const std::string& display_name) {
  Lease c(*this);
  WriteGate::Pass pass(gate_);
  sqlite3_stmt* s = c->Prepare(schema::kSetDisplayName);
  c->Bind(s, 1, display_name);
  c->Bind(s, 2, player_id);
  c->Step(s);
  const bool found = c->Changes() == 1;
  sqlite3_reset(s);
  return found;
}

void SqliteStore::ApplyScores(const std::vector<ScoreWrite>& writes) {
  if (writes.empty()) return;
  Lease c(*this);
  WriteGate::Pass pass(gate_);
  Transaction tx(*c);
  sqlite3_stmt* s = c->Prepare(schema::kUpsertScore);
  // The writes outlive every step here, so their text is bound in place; the
  // bindings are cleared before `writes` can go.
  struct Unbind {
    sqlite3_stmt* s;
    ~Unbind() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } unbind{s};
  for (const auto& w : writes) {
    c->BindBorrowed(s, 1, w.statistic);
    c->BindBorrowed(s, 2, w.player_id);
    c->Bind(s, 3, static_cast<std::int64_t>(w.value));
    c->Bind(s, 4, w.achieved_at);
    c->Step(s);
    sqlite3_reset(s);
  }
  tx.Commit();
}

VerifiedWriteResult SqliteStore::ApplyVerifiedScore(const VerifiedWrite& w) {
  Lease c(*this);
  WriteGate::Pass pass(gate_);
  Transaction tx(*c);
  sqlite3_stmt* s = c->Prepare(schema::kClaimRun);
  c->Bind(s, 1, w.content_hash);
  c->Bind(s, 2, w.score.player_id);
  c->Bind(s, 3, w.score.achieved_at);
  c->Step(s);
  sqlite3_reset(s);
  s = c->Prepare(schema::kRunOwner);
  c->Bind(s, 1, w.content_hash);
  std::optional<std::string> owner;
  if (c->Step(s) == SQLITE_ROW) owner = SqliteConnection::Text(s, 0);
  sqlite3_reset(s);
  if (owner != w.score.player_id) return VerifiedWriteResult::kAnotherPlayers;  // rolled back

  s = c->Prepare(schema::kUpsertScore);
  c->Bind(s, 1, w.score.statistic);
  c->Bind(s, 2, w.score.player_id);
  c->Bind(s, 3, static_cast<std::int64_t>(w.score.value));
  c->Bind(s, 4, w.score.achieved_at);
  c->Step(s);
  const bool best = c->Changes() == 1;
  sqlite3_reset(s);
  if (best) {
    s = c->Prepare(schema::kUpsertReplay);
    c->Bind(s, 1, w.score.statistic);
    c->Bind(s, 2, w.score.player_id);
    c->Bind(s, 3, w.replay_id);
    c->Bind(s, 4, static_cast<std::int64_t>(w.score.value));
    c->Bind(s, 5, w.content_hash);
    c->BindBlob(s, 6, w.replay);
    c->Step(s);
    sqlite3_reset(s);
  }
  tx.Commit();
  return best ? VerifiedWriteResult::kNewBest : VerifiedWriteResult::kNotBetter;
}

std::optional<std::string> SqliteStore::ReplayBytes(const std::string& replay_id) {
  Lease c(*this);
  sqlite3_stmt* s = c->Prepare(schema::kReplayBytes);
  c->Bind(s, 1, replay_id);
  std::optional<std::string> out;
  if (c->Step(s) == SQLITE_ROW) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
    out = std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_reset(s);
  return out;
}

std::vector<BoardEntry> SqliteStore::Top(const std::string& statistic, int start, int max) {
  Lease c(*this);
  sqlite3_stmt* s = c->Prepare(schema::kTop);
  c->Bind(s, 1, statistic);
  c->Bind(s, 2, static_cast<std::int64_t>(max));
  c->Bind(s, 3, static_cast<std::int64_t>(start));
  std::vector<BoardEntry> out;
  while (c->Step(s) == SQLITE_ROW) {
    BoardEntry e;
    e.position = start + static_cast<int>(out.size());
    e.player_id = *SqliteConnection::Text(s, 0);
    e.display_name = SqliteConnection::Text(s, 1);
    e.value = sqlite3_column_int(s, 2);
    e.replay_id = SqliteConnection::Text(s, 3);
    out.push_back(std::move(e));
  }
  sqlite3_reset(s);
  return out;
}

std::string SqliteStore::ExplainTop() {
  Lease c(*this);
  static const std::string sql = std::string("EXPLAIN QUERY PLAN ") + schema::kTop;
  sqlite3_stmt* s = c->Prepare(sql.c_str());
  c->Bind(s, 1, std::string("KestrumbleScore"));
  c->Bind(s, 2, std::int64_t{10});
  c->Bind(s, 3, std::int64_t{0});
  std::string plan;
  while (c->Step(s) == SQLITE_ROW) plan += *SqliteConnection::Text(s, 3) + "\n";
  sqlite3_reset(s);
  return plan;
}

}  // namespace server
