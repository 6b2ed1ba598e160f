// The tables and queries both stores share. Plain SQL with no extensions, so
// it also runs on PostgreSQL-compatible distributed databases. Parameters are
// written as `?`; the PostgreSQL store renumbers them to $1, $2, ...
#pragma once

#include <string>
#include <vector>

namespace server::schema {

/// Schema versions in order; migration i brings the schema from version i to i + 1.
const std::vector<std::vector<std::string>>& Migrations();

inline constexpr char kCreateVersionTable[] =
    "CREATE TABLE IF NOT EXISTS kb_schema_version (version INTEGER NOT NULL)";
inline constexpr char kReadVersion[] = "SELECT version FROM kb_schema_version";
inline constexpr char kInsertVersion[] = "INSERT INTO kb_schema_version (version) VALUES (?)";
inline constexpr char kUpdateVersion[] = "UPDATE kb_schema_version SET version = ?";

inline constexpr char kFindByHash[] =
    "SELECT player_id, display_name FROM kb_players WHERE custom_id_hash = ?";
inline constexpr char kFindPlayer[] = "SELECT player_id, display_name FROM kb_players WHERE player_id = ?";
// ON CONFLICT DO NOTHING makes two concurrent first logins end in one account.
inline constexpr char kInsertPlayer[] =
    "INSERT INTO kb_players (player_id, custom_id_hash, created_at) VALUES (?, ?, ?) "
    "ON CONFLICT (custom_id_hash) DO NOTHING";
inline constexpr char kSetDisplayName[] = "UPDATE kb_players SET display_name = ? WHERE player_id = ?";
// Keeps the best value; an equal value keeps the earlier achievement time.
// Both are compared, so writes that commit in another order than they were
// made (several writers, several replicas) still keep the same row.
inline constexpr char kUpsertScore[] =
    "INSERT INTO kb_scores (statistic, player_id, value, achieved_at) VALUES (?, ?, ?, ?) "
    "ON CONFLICT (statistic, player_id) DO UPDATE SET value = excluded.value, achieved_at = excluded.achieved_at "
    "WHERE excluded.value > kb_scores.value "
    "OR (excluded.value = kb_scores.value AND excluded.achieved_at < kb_scores.achieved_at)";
// PostgreSQL only: a whole batch in one statement and one round trip. The
// rows are distinct by (statistic, player_id): one statement may not update
// a row twice.
inline constexpr char kUpsertScoresBatch[] =
    "INSERT INTO kb_scores (statistic, player_id, value, achieved_at) "
    "SELECT * FROM unnest(?::varchar[], ?::varchar[], ?::integer[], ?::bigint[]) "
    "ON CONFLICT (statistic, player_id) DO UPDATE SET value = excluded.value, achieved_at = excluded.achieved_at "
    "WHERE excluded.value > kb_scores.value "
    "OR (excluded.value = kb_scores.value AND excluded.achieved_at < kb_scores.achieved_at)";
// Walks kb_scores_rank in order, so no sort of the whole table happens. A
// replay is shown only for the value it made (a later plain write, on a
// server that accepts unverified scores, has none).
inline constexpr char kTop[] =
    "SELECT s.player_id, p.display_name, s.value, r.replay_id FROM kb_scores s "
    "JOIN kb_players p ON p.player_id = s.player_id "
    "LEFT JOIN kb_replays r ON r.statistic = s.statistic AND r.player_id = s.player_id AND r.value = s.value "
    "WHERE s.statistic = ? ORDER BY s.value DESC, s.achieved_at ASC, s.player_id ASC LIMIT ? OFFSET ?";


// Verified scores. A run is claimed by the first player it is verified for;
// the same run sent again by that player is theirs still.
inline constexpr char kClaimRun[] =
    "INSERT INTO kb_run_claims (content_hash, player_id, claimed_at) VALUES (?, ?, ?) "
    "ON CONFLICT (content_hash) DO NOTHING";
inline constexpr char kRunOwner[] = "SELECT player_id FROM kb_run_claims WHERE content_hash = ?";
// One replay per player and statistic: a new best's replay takes the old one's place.
inline constexpr char kUpsertReplay[] =
    "INSERT INTO kb_replays (statistic, player_id, replay_id, value, content_hash, bytes) VALUES (?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (statistic, player_id) DO UPDATE SET replay_id = excluded.replay_id, value = excluded.value, "
    "content_hash = excluded.content_hash, bytes = excluded.bytes";
inline constexpr char kReplayBytes[] = "SELECT bytes FROM kb_replays WHERE replay_id = ?";

}  // namespace server::schema
