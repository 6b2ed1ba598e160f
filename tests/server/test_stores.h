// Stores the server tests run on: SQLite in memory, SQLite in a file, and a
// real PostgreSQL server when KESTRUMBLE_TEST_PG names one.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/postgres_store.h"
#include "server/service_error.h"
#include "server/sqlite_store.h"
#include "tests/support/gate.h"
#include "tests/support/temp_folder.h"
#include "tests/support/postgres_required.h"

namespace server::testing {

enum class Backend { kSqliteMemory, kSqliteFile, kPostgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::kSqliteMemory: return "SqliteMemory";
    case Backend::kSqliteFile: return "SqliteFile";
    case Backend::kPostgres: return "Postgres";
  }
  return "Unknown";
}

/// "p7" and the like. Built with snprintf: GCC 12 at -O3 warns falsely
/// (-Wrestrict) about a short literal plus std::to_string.
inline std::string Numbered(const char* prefix, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%d", prefix, i);
  return buf;
}

/// A connection URL whose tables live in a schema of this test process
/// alone, emptied first: ctest runs tests in parallel on one database.
inline std::string FreshPostgresSchema(const std::string& url) {
  const std::string schema = "kbtest_" + std::to_string(::getpid());
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    ADD_FAILURE() << "cannot reach the test PostgreSQL server: " << PQerrorMessage(c);
  } else {
    for (const std::string& sql : {"DROP SCHEMA IF EXISTS " + schema + " CASCADE", "CREATE SCHEMA " + schema})
      PQclear(PQexec(c, sql.c_str()));
  }
  PQfinish(c);
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

/// A fresh, empty store; for PostgreSQL a schema of its own, for a SQLite
/// file one in `scratch`, which must outlive the store. Null when no
/// PostgreSQL server is given: the caller skips, or fails in a CI run (KESTRUMBLE_WITHOUT_POSTGRES).
inline std::unique_ptr<Store> FreshStore(Backend backend, const test_support::TempFolder& scratch) {
  switch (backend) {
    case Backend::kSqliteMemory: return std::make_unique<SqliteStore>(":memory:");
    case Backend::kSqliteFile: return std::make_unique<SqliteStore>((scratch / "lb.sqlite3").string());
    case Backend::kPostgres: {
      const char* url = std::getenv("KESTRUMBLE_TEST_PG");
      if (!url || !*url) return nullptr;
      return std::make_unique<PostgresStore>(FreshPostgresSchema(url));
    }
  }
  return nullptr;
}

/// A test over every backend: a fresh store per test, skipped (or failed in
/// CI) where no PostgreSQL server is given.
class BackendTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = FreshStore(GetParam(), scratch_);
    if (!store_) {
      KESTRUMBLE_WITHOUT_POSTGRES(
          "KESTRUMBLE_TEST_PG is not set: no PostgreSQL server to test against "
          "(make test starts one through tools/test_services.sh)");
    }
  }
  test_support::TempFolder scratch_;  // first: it outlives the store
  std::unique_ptr<Store> store_;
};

/// Wraps a store and can pretend its database went away, as a stopped
/// database server would look to the service.
class SwitchableStore : public Store {
 public:
  explicit SwitchableStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
  std::atomic<bool> down{false};
  /// When set, every score commit waits at this gate: how a test holds a request in flight.
  std::atomic<test_support::Gate*> hold_commits{nullptr};

  std::optional<PlayerRecord> FindByCustomIdHash(const std::string& h) override { Check(); return inner_->FindByCustomIdHash(h); }
  std::optional<PlayerRecord> FindPlayer(const std::string& id) override { Check(); return inner_->FindPlayer(id); }
  bool InsertPlayer(const std::string& id, const std::string& h, std::int64_t t) override { Check(); return inner_->InsertPlayer(id, h, t); }
  bool SetDisplayName(const std::string& id, const std::string& n) override { Check(); return inner_->SetDisplayName(id, n); }
  void ApplyScores(const std::vector<ScoreWrite>& w) override {
    Check();
    if (test_support::Gate* gate = hold_commits.load()) gate->Enter();
    inner_->ApplyScores(w);
  }
  VerifiedWriteResult ApplyVerifiedScore(const VerifiedWrite& w) override { Check(); return inner_->ApplyVerifiedScore(w); }
  std::optional<std::string> ReplayBytes(const std::string& id) override { Check(); return inner_->ReplayBytes(id); }
  std::vector<BoardEntry> Top(const std::string& s, int start, int max) override {
    Check();
    ++top_calls;
    return inner_->Top(s, start, max);
  }
  std::atomic<int> top_calls{0};  ///< board queries that reached the database

 private:
  void Check() const {
    if (down) throw StoreUnavailable("connection refused");
  }
  std::unique_ptr<Store> inner_;
};

}  // namespace server::testing
