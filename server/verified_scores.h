// Scores that reach the board only through their replay. A submission
// carries the run's replay; a worker plays it again and the score is stored
// only if the replay reproduces it exactly. Independent of the HTTP library:
// the request's parts go in, the status, headers and body come out.
//
//   POST /v1/player/verified-score?statistic=S&value=N
//   Authorization: Bearer TICKET, body: the replay's bytes
//   200 {"updated": 1, "verified": true}
//   401 bad ticket, 400 bad statistic or value
//   413 replay over its byte or game-time cap
//   422 {"error": "replay_refused", "message": why}  nothing stored
//   503 with Retry-After: every worker busy and the queue full
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/score_verifier.h"
#include "server/verification_pool.h"

namespace server {

class Service;

struct PlainResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // JSON
};

struct VerificationOptions {
  int workers = 0;                     ///< 0: one per core
  std::size_t queue = 0;               ///< waiting replays beyond the workers; 0: four per worker
  std::size_t max_replay_bytes = 1 << 20;
  int retry_after_seconds = 2;
  std::string statistic = "KestrumbleScore";  ///< the statistic whose writes need a replay
};

class VerifiedScores {
 public:
  VerifiedScores(Service& service, ScoreVerifier& verifier, VerificationOptions options);

  PlainResponse Submit(const std::string& bearerTicket, std::string_view statistic, std::string_view value,
                       std::string_view replay);
  /// A plain statistics write of `statistic` is refused: it must come with its replay.
  bool RequiresReplay(std::string_view statistic) const { return statistic == options_.statistic; }
  const VerificationOptions& options() const { return options_; }
  /// Replays waiting for a worker.
  std::size_t queued() const { return pool_.queued(); }

 private:
  Service& service_;
  ScoreVerifier& verifier_;
  VerificationOptions options_;
  VerificationPool pool_;
};

}  // namespace server
