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
  };
  return migrations;
}

}  // namespace server::schema
