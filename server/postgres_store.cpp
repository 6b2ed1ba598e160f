/*
 * Stores players, scores and replays in PostgreSQL through a bounded pool of connections. A query
 * method takes a Lease, which waits for an idle connection or a free slot, makes sure the named
 * statements are prepared, and gives the connection back when it goes out of scope. Results pass
 * through PgConnection's Check, which turns failures into exceptions that tell an unavailable
 * database from a bad request. The constructor migrates the schema before any Lease exists,
 * because preparing the statements needs the tables.
 */
#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "server/schema.h"
#include "server/service_error.h"

namespace server {

// Turns "a = ? AND b = ?" into "a = $1 AND b = $2", the form libpq takes. Quotes are not
// recognised, so the SQL must use a question mark for nothing but a parameter.
std::string NumberPlaceholders(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Statements every connection prepares once, by name.
struct Named {
  const char* name;
  const char* sql;
};
// Run finds a statement by the name given here, so renaming one means changing its callers below.
constexpr Named kStatements[] = {
    {"find_by_hash", schema::kFindByHash}, {"find_player", schema::kFindPlayer},
    {"insert_player", schema::kInsertPlayer}, {"set_display_name", schema::kSetDisplayName},
    {"upsert_score", schema::kUpsertScore}, {"upsert_scores", schema::kUpsertScoresBatch}, {"top", schema::kTop},
    {"claim_run", schema::kClaimRun}, {"run_owner", schema::kRunOwner}, {"upsert_replay", schema::kUpsertReplay},
    {"replay_bytes", schema::kReplayBytes},
};

// SQLSTATE classes that mean the database is away or overloaded, not that
// the request was wrong: 08 connection, 53 resources, 57 operator intervention.
bool IsUnavailableState(const char* state) {
  // Without a state the error did not come from the server, as when the link breaks.
  if (!state) return true;
  const std::string s(state);
  // A statement cancelled by the timeout reports 57014 and so matches class 57. 40001 is a
  // serialization failure, which may succeed when tried again.
  return s.rfind("08", 0) == 0 || s.rfind("53", 0) == 0 || s.rfind("57", 0) == 0 || s == "40001";
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

}  // namespace

class PgConnection {
 public:
  explicit PgConnection(const std::string& url) {
    // Our defaults first: the URL's own settings, if any, win. Keepalives let
    // a vanished database host show up as an error instead of a hang.
    const char* keys[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count", "dbname",
                          nullptr};
    const char* values[] = {"3", "10", "5", "3", url.c_str(), nullptr};
    // The final 1 lets libpq expand dbname as a whole connection URL. Later entries override
    // earlier ones, which is why dbname comes last.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message is copied first, since PQfinish frees the connection that owns the text.
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw StoreUnavailable("cannot connect to PostgreSQL: " + msg);
    }
    prepared_ = false;
    // Bounds every statement, so a stuck database answers 503 instead of
    // holding requests (and the score batcher) forever.
    try {
      Exec("SET statement_timeout = 10000");
    } catch (...) {
      // The destructor does not run for a constructor that throws, so the connection is closed
      // here.
      PQfinish(conn_);
      throw;
    }
  }
  ~PgConnection() { PQfinish(conn_); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Reports the state libpq last saw and sends nothing, so a link lost while idle may show only
  // when the next statement fails.
  bool Healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

  // Prepared statements last as long as their session, so a pooled connection does this once. A
  // failure midway leaves some names taken, and a second try on the same connection would collide
  // with them; Lease drops the connection instead.
  void PrepareAll() {
    if (prepared_) return;
    for (const auto& s : kStatements) {
      ResultPtr r(PQprepare(conn_, s.name, NumberPlaceholders(s.sql).c_str(), 0, nullptr), &PQclear);
      Check(r.get(), "prepare");
    }
    prepared_ = true;
  }

  ResultPtr Exec(const std::string& sql) {
    ResultPtr r(PQexec(conn_, sql.c_str()), &PQclear);
    Check(r.get(), sql.c_str());
    return r;
  }

  /// `binary` marks the parameters sent as raw bytes (a bytea); `binary_result`
  /// asks for the columns as raw bytes too.
  ResultPtr Run(const char* name, const std::vector<std::string>& params, const std::vector<bool>& binary = {},
                bool binary_result = false) {
    // Holds pointers into params, which must stay unchanged until the call returns. libpq reads a
    // text parameter up to its zero byte and ignores its length; a binary one depends on the
    // length.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    values.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      values.push_back(params[i].c_str());
      lengths.push_back(static_cast<int>(params[i].size()));
      // `binary` may be shorter than params; the positions it does not cover are sent as text.
      formats.push_back(i < binary.size() && binary[i] ? 1 : 0);
    }
    ResultPtr r(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), lengths.data(),
                               formats.data(), binary_result ? 1 : 0),
                &PQclear);
    Check(r.get(), name);
    return r;
  }

  ResultPtr RunSql(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    ResultPtr r(PQexecParams(conn_, NumberPlaceholders(sql).c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0),
                &PQclear);
    Check(r.get(), "query");
    return r;
  }

 private:
  void Check(PGresult* r, const char* what) {
    // A null result means libpq could not produce one, so the message has to come from the
    // connection.
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const std::string msg = std::string(what) + ": " + (r ? PQresultErrorMessage(r) : PQerrorMessage(conn_));
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (!Healthy() || IsUnavailableState(state)) throw StoreUnavailable(msg);
    if (state && std::string(state) == "23503")  // foreign key: the account is gone
      throw ServiceError(ErrorKind::kNotFound, "the account of this ticket does not exist");
    throw std::runtime_error(msg);
  }

  PGconn* conn_ = nullptr;
  bool prepared_ = false;
};

// Borrows a healthy connection, opening or re-opening one as needed; a
// connection whose database went away is dropped instead of returned.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store_(store) {
    {
      std::unique_lock lock(store_.mutex_);
      // Idle connections, free slots and leases in use add up to the pool size: of four, two idle
      // and one leased leave one free slot.
      store_.available_.wait(lock, [&] { return !store_.idle_.empty() || store_.free_slots_ > 0; });
      if (!store_.idle_.empty()) {
        conn_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      } else {
        --store_.free_slots_;
      }
    }
    try {
      // Connecting and preparing run without the lock, so a slow connect does not block other
      // borrowers. A dead idle connection is replaced within the slot it already holds, so
      // free_slots_ stays as it is.
      if (conn_ && !conn_->Healthy()) conn_.reset();
      if (!conn_) conn_ = std::make_unique<PgConnection>(store_.url_);
      conn_->PrepareAll();
    } catch (...) {
      // The destructor will not run after this throw, so the slot is returned here. Resetting
      // first makes GiveBack free the slot instead of pooling a connection that may be half
      // prepared.
      conn_.reset();
      GiveBack();
      throw;
    }
  }
  ~Lease() { GiveBack(); }
  PgConnection* operator->() { return conn_.get(); }

 private:
  void GiveBack() {
    std::lock_guard lock(store_.mutex_);
    if (conn_ && conn_->Healthy()) {
      store_.idle_.push_back(std::move(conn_));
    } else {
      conn_.reset();
      ++store_.free_slots_;
    }
    // One connection or slot came back, so waking one waiter is enough.
    store_.available_.notify_one();
  }

  PostgresStore& store_;
  std::unique_ptr<PgConnection> conn_;
};

namespace {

// Expects the id in column 0 and the name in column 1. A null name stays unset, which keeps it
// distinct from an empty one.
std::optional<PlayerRecord> PlayerFrom(PGresult* r) {
  if (PQntuples(r) == 0) return std::nullopt;
  PlayerRecord p;
  p.player_id = PQgetvalue(r, 0, 0);
  if (!PQgetisnull(r, 0, 1)) p.display_name = std::string(PQgetvalue(r, 0, 1), PQgetlength(r, 0, 1));
  return p;
}

void Migrate(PgConnection& c) {
  // Replicas starting together may race on CREATE ... IF NOT EXISTS; the
  // loser's transaction fails and simply tries again.
  for (int attempt = 0;; ++attempt) {
    try {
      c.Exec("BEGIN");
      c.Exec(schema::kCreateVersionTable);
      auto r = c.Exec(schema::kReadVersion);
      const bool has_row = PQntuples(r.get()) > 0;
      // The version is the number of migrations applied: with 2 stored and 4 known, indexes 2 and
      // 3 run and 4 is stored. A new database has no row and starts from 0.
      const int version = has_row ? std::atoi(PQgetvalue(r.get(), 0, 0)) : 0;
      const auto& migrations = schema::Migrations();
      if (version > static_cast<int>(migrations.size()))
        throw std::runtime_error("the database's schema version " + std::to_string(version) +
                                 " is newer than this server knows; upgrade the server");
      for (int v = version; v < static_cast<int>(migrations.size()); ++v)
        for (const auto& sql : migrations[v]) c.Exec(sql);
      if (version != static_cast<int>(migrations.size()))
        c.RunSql(has_row ? schema::kUpdateVersion : schema::kInsertVersion, {std::to_string(migrations.size())});
      c.Exec("COMMIT");
      return;
    } catch (const StoreUnavailable&) {
      throw;
    } catch (const std::runtime_error&) {
      try { c.Exec("ROLLBACK"); } catch (...) {}
      // Attempts count from 0, so the fourth failure is the one reported.
      if (attempt >= 3) throw;
    }
  }
}

}  // namespace

PostgresStore::PostgresStore(std::string url, int pool_size) : url_(std::move(url)), free_slots_(std::max(1, pool_size)) {
  // This connection stays outside the pool, since a Lease would prepare statements against tables
  // that may not exist yet. It closes when the constructor ends, and the pool starts with all its
  // slots free.
  PgConnection first(url_);
  Migrate(first);
}

// Defined here because destroying the pooled connections needs the complete PgConnection type.
PostgresStore::~PostgresStore() = default;

std::optional<PlayerRecord> PostgresStore::FindByCustomIdHash(const std::string& custom_id_hash) {
  Lease c(*this);
  return PlayerFrom(c->Run("find_by_hash", {custom_id_hash}).get());
}

std::optional<PlayerRecord> PostgresStore::FindPlayer(const std::string& player_id) {
  Lease c(*this);
  return PlayerFrom(c->Run("find_player", {player_id}).get());
}

bool PostgresStore::InsertPlayer(const std::string& player_id, const std::string& custom_id_hash,
                                 std::int64_t created_at) {
  Lease c(*this);
  auto r = c->Run("insert_player", {player_id, custom_id_hash, std::to_string(created_at)});
  // PQcmdTuples gives the affected row count as text, so this is true only if exactly one row was
  // written.
  return std::string(PQcmdTuples(r.get())) == "1";
}

bool PostgresStore::SetDisplayName(const std::string& player_id, const std::string& display_name) {
  Lease c(*this);
  // Parameters follow the order of the statement's placeholders, not that of this method's
  // arguments.
  auto r = c->Run("set_display_name", {display_name, player_id});
  return std::string(PQcmdTuples(r.get())) == "1";
}

namespace {

// A PostgreSQL array literal; every element quoted, so no value can end it.
std::string ArrayLiteral(const std::vector<std::string>& items) {
  // The items a"b and c give {"a\"b","c"}. Quoting also keeps an empty item, or one that reads
  // NULL, an ordinary string.
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (char ch : items[i]) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

}  // namespace

void PostgresStore::ApplyScores(const std::vector<ScoreWrite>& writes) {
  if (writes.empty()) return;
  // One order for every batch, so concurrent batches from several replicas
  // lock rows in the same order and cannot deadlock.
  std::vector<const ScoreWrite*> sorted;
  sorted.reserve(writes.size());
  for (const auto& w : writes) sorted.push_back(&w);
  // Sorting also puts equal (statistic, player) pairs side by side, which the grouping loop below
  // relies on.
  std::stable_sort(sorted.begin(), sorted.end(), [](const ScoreWrite* a, const ScoreWrite* b) {
    return std::tie(a->statistic, a->player_id) < std::tie(b->statistic, b->player_id);
  });
  // One row per (statistic, player): the best value, and of equal ones the
  // earliest achieved, as the upsert itself keeps.
  std::vector<std::string> statistics, players, values, times;
  for (std::size_t i = 0; i < sorted.size();) {
    // The comparison swaps the two times so that an earlier one wins a tie: from 50 at time 200,
    // 70 at 300 and 70 at 250, the second beats the first by value and the third beats the second
    // because 300 > 250.
    const ScoreWrite* best = sorted[i];
    std::size_t j = i + 1;
    for (; j < sorted.size() && sorted[j]->statistic == best->statistic && sorted[j]->player_id == best->player_id; ++j)
      if (std::tie(sorted[j]->value, best->achieved_at) > std::tie(best->value, sorted[j]->achieved_at))
        best = sorted[j];
    // The four lists run in parallel: the same index in each describes one score.
    statistics.push_back(best->statistic);
    players.push_back(best->player_id);
    values.push_back(std::to_string(best->value));
    times.push_back(std::to_string(best->achieved_at));
    i = j;
  }
  // Taken only now, so no connection is held while the batch is sorted.
  Lease c(*this);
  // A single statement is its own transaction: one round trip per batch.
  c->Run("upsert_scores", {ArrayLiteral(statistics), ArrayLiteral(players), ArrayLiteral(values), ArrayLiteral(times)});
}

// The claim, the score and the replay are committed together or not at all. The owner is read back
// after the claim, and the score is touched only if that owner is this player.
VerifiedWriteResult PostgresStore::ApplyVerifiedScore(const VerifiedWrite& w) {
  Lease c(*this);
  c->Exec("BEGIN");
  try {
    c->Run("claim_run", {w.content_hash, w.score.player_id, std::to_string(w.score.achieved_at)});
    auto owner = c->Run("run_owner", {w.content_hash});
    if (PQntuples(owner.get()) != 1 || w.score.player_id != PQgetvalue(owner.get(), 0, 0)) {
      c->Exec("ROLLBACK");
      return VerifiedWriteResult::kAnotherPlayers;
    }
    auto score = c->Run("upsert_score", {w.score.statistic, w.score.player_id, std::to_string(w.score.value),
                                         std::to_string(w.score.achieved_at)});
    const bool best = std::string(PQcmdTuples(score.get())) == "1";
    // The replay is written only when the upsert changed a row, so a worse score does not replace
    // the stored one. Its parameter is the sixth, the only one sent as raw bytes; as text it would
    // end at its first zero byte.
    if (best)
      c->Run("upsert_replay",
             {w.score.statistic, w.score.player_id, w.replay_id, std::to_string(w.score.value), w.content_hash, w.replay},
             {false, false, false, false, false, true});
    c->Exec("COMMIT");
    return best ? VerifiedWriteResult::kNewBest : VerifiedWriteResult::kNotBetter;
  } catch (...) {
    // Rolls back before the Lease returns the connection, or the next borrower would start inside
    // this transaction. An error from the rollback itself is dropped so that the first one reaches
    // the caller.
    try { c->Exec("ROLLBACK"); } catch (...) {}
    throw;
  }
}

std::optional<std::string> PostgresStore::ReplayBytes(const std::string& replay_id) {
  Lease c(*this);
  auto r = c->Run("replay_bytes", {replay_id}, {}, /*binary_result=*/true);
  if (PQntuples(r.get()) == 0) return std::nullopt;
  // The length is passed along because replay bytes may contain zeros.
  return std::string(PQgetvalue(r.get(), 0, 0), static_cast<std::size_t>(PQgetlength(r.get(), 0, 0)));
}

std::vector<BoardEntry> PostgresStore::Top(const std::string& statistic, int start, int max) {
  Lease c(*this);
  auto r = c->Run("top", {statistic, std::to_string(max), std::to_string(start)});
  std::vector<BoardEntry> out;
  const int rows = PQntuples(r.get());
  for (int i = 0; i < rows; ++i) {
    BoardEntry e;
    // Places follow from the row order: with start 20, the third row gets position 22.
    e.position = start + i;
    e.player_id = PQgetvalue(r.get(), i, 0);
    if (!PQgetisnull(r.get(), i, 1)) e.display_name = std::string(PQgetvalue(r.get(), i, 1), PQgetlength(r.get(), i, 1));
    e.value = std::atoi(PQgetvalue(r.get(), i, 2));
    if (!PQgetisnull(r.get(), i, 3)) e.replay_id = PQgetvalue(r.get(), i, 3);
    out.push_back(std::move(e));
  }
  return out;
}

std::string PostgresStore::ExplainTop() {
  Lease c(*this);
  // Without statistics the planner may prefer a sort on a tiny table; the
  // question here is only whether the index can serve the order.
  c->Exec("SET enable_sort = off");
  // EXPLAIN plans the query without running it and returns the plan as one text line per row,
  // which the loop joins.
  auto r = c->RunSql(std::string("EXPLAIN ") + schema::kTop, {"KestrumbleScore", "10", "0"});
  c->Exec("SET enable_sort = on");
  std::string plan;
  for (int i = 0; i < PQntuples(r.get()); ++i) plan += std::string(PQgetvalue(r.get(), i, 0)) + "\n";
  return plan;
}

}  // namespace server
