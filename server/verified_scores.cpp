/*
 * Turns one request into a stored score or an error response. Submit authenticates, checks the
 * inputs in turn, hands the replay to the pool and waits on a future for the verdict; only a
 * verified one goes on to the service's store. Concurrent submissions share one verifier, so
 * Verify can run on several workers at once.
 */
#include "server/verified_scores.h"

#include <charconv>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/crypto.h"
#include "server/service.h"
#include "server/service_error.h"

namespace server {
namespace {

using json = nlohmann::json;

int WorkersFrom(const VerificationOptions& o) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  return o.workers > 0 ? o.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

PlainResponse Error(int status, const std::string& code, const std::string& message) {
  PlainResponse r;
  r.status = status;
  // Invalid UTF-8 in a message is replaced here; the default handler would throw instead.
  r.body = json{{"error", code}, {"message", message}}.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

PlainResponse Error(ErrorKind kind, const std::string& message) { return Error(HttpStatus(kind), ErrorCode(kind), message); }

}  // namespace

// pool_ is built last, from options_ rather than the moved-from parameter: 4 workers and queue 0
// give room for 16 waiting replays. It is also destroyed first, so its jobs finish while options_
// still exists.
VerifiedScores::VerifiedScores(Service& service, ScoreVerifier& verifier, VerificationOptions options)
    : service_(service),
      verifier_(verifier),
      options_(std::move(options)),
      pool_(WorkersFrom(options_), options_.queue > 0 ? options_.queue : 4 * static_cast<std::size_t>(WorkersFrom(options_))) {}

PlainResponse VerifiedScores::Submit(const std::string& bearerTicket, std::string_view statistic,
                                     std::string_view value, std::string_view replay) {
  try {
    ScoreClaim claim;
    claim.player_id = service_.Authenticate(bearerTicket);
    if (statistic != options_.statistic)
      return Error(ErrorKind::kInvalidRequest, "only " + options_.statistic + " is verified by replay");
    claim.statistic = std::string(statistic);
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), claim.value);
    // Comparing end refuses trailing text: "12x" parses as 12 but stops at the x.
    if (ec != std::errc() || end != value.data() + value.size() || claim.value < 0 || claim.value > INT32_MAX)
      return Error(ErrorKind::kInvalidRequest, "value must be an integer from 0 to 2147483647");
    if (replay.size() > options_.max_replay_bytes)
      return Error(ErrorKind::kTooLarge, "the replay is larger than " + std::to_string(options_.max_replay_bytes) + " bytes");
    if (replay.empty()) return Error(422, "replay_refused", "no replay: a score is stored only with the run that made it");

    // std::function needs a copyable callable and a promise can only be moved, so the job holds it
    // through a shared_ptr.
    auto verdict = std::make_shared<std::promise<Verdict>>();
    std::future<Verdict> done = verdict->get_future();
    // The job owns copies: the request may time out and go away before it runs.
    const bool queued = pool_.TrySubmit([this, verdict, claim, bytes = std::string(replay)] {
      try {
        verdict->set_value(verifier_.Verify(bytes, claim));
      } catch (const std::exception& e) {
        verdict->set_value(Verdict{Verdict::Kind::kRefused, std::string("the replay could not be played: ") + e.what(), {}});
      }
    });
    if (!queued) {
      PlainResponse busy = Error(503, "busy", "every replay worker is busy; try again shortly");
      busy.headers.emplace_back("Retry-After", std::to_string(options_.retry_after_seconds));
      return busy;
    }
    // Blocks the calling thread, so a pool job must not call Submit: with one worker it would wait
    // for itself.
    const Verdict v = done.get();
    switch (v.kind) {
      case Verdict::Kind::kTooLarge: return Error(ErrorKind::kTooLarge, v.reason);
      case Verdict::Kind::kRefused: return Error(422, "replay_refused", v.reason);
      case Verdict::Kind::kVerified: break;
    }
    // Empty runs would all hash to the same digest and look like one run.
    if (v.run.empty()) return Error(ErrorKind::kInternal, "the verifier named no run");
    if (!service_.StoreVerifiedScore(claim.player_id, claim.statistic, static_cast<std::int32_t>(claim.value),
                                     Sha256Hex(v.run), std::string(replay)))
      return Error(422, "replay_refused", "this run was already submitted by another player");
    PlainResponse ok;
    ok.body = json{{"updated", 1}, {"verified", true}}.dump();
    return ok;
  } catch (const ServiceError& e) {
    return Error(e.kind(), e.what());
  }
}

}  // namespace server
