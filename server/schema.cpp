#include "server/schema.h"

namespace server::schema {

const std::vector<std::vector<std::string>>& Migrations() {
  static const std::vector<std::vector<std::string>> migrations = {
      {
          "CREATE TABLE IF NOT EXISTS kb_players ("
          " player_id VARCHAR(32) PRIMARY KEY,"
          " custom_id_hash VARCHAR(64) NOT NULL UNIQUE,"
          " display_name VARCHAR(200),"
          " created_at BIGINT NOT NULL)",
          "CREATE TABLE IF NOT EXISTS kb_scores ("
          " statistic VARCHAR(64) NOT NULL,"
          " player_id VARCHAR(32) NOT NULL,"
          " value INTEGER NOT NULL,"
          " achieved_at BIGINT NOT NULL,"
          " PRIMARY KEY (statistic, player_id))",
          "CREATE INDEX IF NOT EXISTS kb_scores_rank ON kb_scores (statistic, value DESC, achieved_at, player_id)",
      },
      // A score belongs to an account that exists: the table is rebuilt with a
      // foreign key (SQLite cannot add one in place), leaving out rows of
      // accounts that are gone (no board showed them: it joins the accounts).
      {
          "CREATE TABLE kb_scores_v2 ("
          " statistic VARCHAR(64) NOT NULL,"
          " player_id VARCHAR(32) NOT NULL REFERENCES kb_players (player_id),"
          " value INTEGER NOT NULL,"
          " achieved_at BIGINT NOT NULL,"
          " PRIMARY KEY (statistic, player_id))",
          "INSERT INTO kb_scores_v2 (statistic, player_id, value, achieved_at)"
          " SELECT s.statistic, s.player_id, s.value, s.achieved_at FROM kb_scores s"
          " WHERE EXISTS (SELECT 1 FROM kb_players p WHERE p.player_id = s.player_id)",
          "DROP TABLE kb_scores",
          "ALTER TABLE kb_scores_v2 RENAME TO kb_scores",
          "CREATE INDEX IF NOT EXISTS kb_scores_rank ON kb_scores (statistic, value DESC, achieved_at, player_id)",
      },
      // The replay of each entry's best verified run, and which player each
      // verified run belongs to (kept after its replay is superseded, so an
      // old public replay cannot be sent again under another name). BYTEA is
      // PostgreSQL's byte string; SQLite stores a blob in it unchanged.
      {
          "CREATE TABLE IF NOT EXISTS kb_replays ("
          " statistic VARCHAR(64) NOT NULL,"
          " player_id VARCHAR(32) NOT NULL REFERENCES kb_players (player_id),"
          " replay_id VARCHAR(32) NOT NULL UNIQUE,"
          " value INTEGER NOT NULL,"
          " content_hash VARCHAR(64) NOT NULL,"
          " bytes BYTEA NOT NULL,"
          " PRIMARY KEY (statistic, player_id))",
          "CREATE TABLE IF NOT EXISTS kb_run_claims ("
          " content_hash VARCHAR(64) PRIMARY KEY,"
          " player_id VARCHAR(32) NOT NULL REFERENCES kb_players (player_id),"
          " claimed_at BIGINT NOT NULL)",
      },
  };
  return migrations;
}

}  // namespace server::schema
