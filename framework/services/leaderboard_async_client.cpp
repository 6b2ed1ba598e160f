#include "framework/services/leaderboard_async_client.h"

#include <exception>

namespace fw {
namespace {

LeaderboardError Failure(const char* operation, const std::string& message) {
  return LeaderboardError{operation, 0, "client", message};
}

}  // namespace

AsyncLeaderboardClient::AsyncLeaderboardClient(std::unique_ptr<LeaderboardTransport> transport,
                                               MainThreadQueue& main_thread)
    : transport_(std::move(transport)), main_thread_(main_thread), worker_([this] { Run(); }) {}

AsyncLeaderboardClient::~AsyncLeaderboardClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void AsyncLeaderboardClient::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++busy_;
  }
  wake_.notify_one();
}

bool AsyncLeaderboardClient::Idle() const {
  std::lock_guard lock(mutex_);
  return busy_ == 0;
}

void AsyncLeaderboardClient::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();  // posts its result to the main thread before the job counts as done
    std::lock_guard lock(mutex_);
    --busy_;
  }
}

template <typename T>
void AsyncLeaderboardClient::Deliver(LeaderboardOutcome<T> outcome, LeaderboardCallback<T> on_success,
                                     LeaderboardErrorCallback on_error) {
  if (auto* value = std::get_if<T>(&outcome)) {
    if (on_success) main_thread_.Post([cb = std::move(on_success), v = std::move(*value)] { cb(v); });
  } else if (on_error) {
    main_thread_.Post([cb = std::move(on_error), e = std::get<LeaderboardError>(std::move(outcome))] { cb(e); });
  }
}

template <typename T, typename Call>
void AsyncLeaderboardClient::Authenticated(const char* operation, LeaderboardCallback<T> on_success,
                                           LeaderboardErrorCallback on_error, Call call) {
  Enqueue([this, operation, on_success = std::move(on_success), on_error = std::move(on_error), call]() mutable {
    LeaderboardOutcome<T> outcome = Failure(operation, "not logged in to the leaderboard service");
    if (!ticket_.empty()) {
      try {
        outcome = call(ticket_);
      } catch (const std::exception& e) {
        outcome = Failure(operation, e.what());
      }
    }
    Deliver<T>(std::move(outcome), std::move(on_success), std::move(on_error));
  });
}

void AsyncLeaderboardClient::LoginWithCustomId(const LeaderboardLoginRequest& request,
                                               LeaderboardCallback<LeaderboardLoginResult> on_success,
                                               LeaderboardErrorCallback on_error) {
  Enqueue([this, request, on_success = std::move(on_success), on_error = std::move(on_error)]() mutable {
    LeaderboardOutcome<LeaderboardLoginResult> outcome = Failure("LoginWithCustomId", "login failed");
    try {
      auto session = transport_->Login(request);
      if (auto* s = std::get_if<LeaderboardSession>(&session)) {
        ticket_ = std::move(s->ticket);
        outcome = std::move(s->result);
      } else {
        outcome = std::get<LeaderboardError>(std::move(session));
      }
    } catch (const std::exception& e) {
      outcome = Failure("LoginWithCustomId", e.what());
    }
    Deliver<LeaderboardLoginResult>(std::move(outcome), std::move(on_success), std::move(on_error));
  });
}

void AsyncLeaderboardClient::UpdateDisplayName(const std::string& display_name,
                                               LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                                               LeaderboardErrorCallback on_error) {
  Authenticated<LeaderboardDisplayNameResult>(
      "UpdateDisplayName", std::move(on_success), std::move(on_error),
      [this, display_name](const std::string& ticket) { return transport_->UpdateDisplayName(ticket, display_name); });
}

// Replays are public: no login is needed to watch one.
void AsyncLeaderboardClient::FetchReplay(const std::string& replay_id,
                                         LeaderboardCallback<std::vector<std::uint8_t>> on_success,
                                         LeaderboardErrorCallback on_error) {
  Enqueue([this, replay_id, on_success = std::move(on_success), on_error = std::move(on_error)]() mutable {
    LeaderboardOutcome<std::vector<std::uint8_t>> outcome = Failure("FetchReplay", "the replay could not be fetched");
    try {
      outcome = transport_->FetchReplay(replay_id);
    } catch (const std::exception& e) {
      outcome = Failure("FetchReplay", e.what());
    }
    Deliver<std::vector<std::uint8_t>>(std::move(outcome), std::move(on_success), std::move(on_error));
  });
}

void AsyncLeaderboardClient::UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                                              LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                                              LeaderboardErrorCallback on_error) {
  Authenticated<LeaderboardStatisticsResult>(
      "UpdateStatistics", std::move(on_success), std::move(on_error),
      [this, statistics, replay = CurrentReplay()](const std::string& ticket) {
        return transport_->UpdateStatisticsWithReplay(ticket, statistics, replay);
      });
}

void AsyncLeaderboardClient::GetLeaderboard(const LeaderboardRequest& request,
                                            LeaderboardCallback<LeaderboardResult> on_success,
                                            LeaderboardErrorCallback on_error) {
  Authenticated<LeaderboardResult>(
      "GetLeaderboard", std::move(on_success), std::move(on_error),
      [this, request](const std::string& ticket) { return transport_->GetLeaderboard(ticket, request); });
}

}  // namespace fw
