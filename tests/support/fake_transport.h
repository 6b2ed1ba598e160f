// A leaderboard transport answering in the test's process: each kind of call
// has an answer the test may replace, every call is recorded (from the
// client's worker thread, read from the test's), and with a gate every call
// waits at it before answering, so a test can hold a request in flight.
// Answers are set before the transport is handed to a client.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/services/leaderboard_transport.h"
#include "tests/support/gate.h"

namespace test_support {

class FakeTransport : public fw::LeaderboardTransport {
 public:
  enum class Kind { kLogin, kUpdateDisplayName, kUpdateStatistics, kGetLeaderboard, kFetchReplay };
  struct Call {
    Kind kind;
    std::string detail;  ///< the display name, the statistic, the replay id; empty for the others
    bool operator==(const Call&) const = default;
  };

  template <class T>
  using Answer = fw::LeaderboardOutcome<T>;

  /// A board that knows the player: a login gives a session, the rest succeed with nothing in them.
  std::function<Answer<fw::LeaderboardSession>(const fw::LeaderboardLoginRequest&)> login =
      [](const fw::LeaderboardLoginRequest&) {
        return fw::LeaderboardSession{"ticket", fw::LeaderboardLoginResult{"player", false, {}}};
      };
  std::function<Answer<fw::LeaderboardDisplayNameResult>(const std::string& name)> updateDisplayName =
      [](const std::string& name) { return fw::LeaderboardDisplayNameResult{name}; };
  std::function<Answer<fw::LeaderboardStatisticsResult>(const std::vector<fw::StatisticUpdate>&)> updateStatistics =
      [](const std::vector<fw::StatisticUpdate>&) { return fw::LeaderboardStatisticsResult{}; };
  std::function<Answer<fw::LeaderboardResult>(const fw::LeaderboardRequest&)> getLeaderboard =
      [](const fw::LeaderboardRequest&) { return fw::LeaderboardResult{}; };
  /// As a service that keeps no replays.
  std::function<Answer<std::vector<std::uint8_t>>(const std::string& id)> fetchReplay = [](const std::string&) {
    return fw::LeaderboardError{"FetchReplay", 0, "unsupported", "this leaderboard keeps no replays"};
  };

  explicit FakeTransport(bool needsNetwork = true, Gate* gate = nullptr) : needsNetwork_(needsNetwork), gate_(gate) {}

  /// Every call fails as an unreachable service's would, named as the client names it.
  void FailEveryCall() {
    login = [](const auto&) { return Unreachable("LoginWithCustomId"); };
    updateDisplayName = [](const auto&) { return Unreachable("UpdateDisplayName"); };
    updateStatistics = [](const auto&) { return Unreachable("UpdateStatistics"); };
    getLeaderboard = [](const auto&) { return Unreachable("GetLeaderboard"); };
    fetchReplay = [](const auto&) { return Unreachable("FetchReplay"); };
  }
  static fw::LeaderboardError Unreachable(const char* operation) {
    return fw::LeaderboardError{operation, 0, "network", "no answer from the leaderboard service"};
  }

  bool NeedsNetwork() const override { return needsNetwork_; }
  Answer<fw::LeaderboardSession> Login(const fw::LeaderboardLoginRequest& request) override {
    Arrive(Kind::kLogin, "");
    return login(request);
  }
  Answer<fw::LeaderboardDisplayNameResult> UpdateDisplayName(const std::string&, const std::string& name) override {
    Arrive(Kind::kUpdateDisplayName, name);
    return updateDisplayName(name);
  }
  Answer<fw::LeaderboardStatisticsResult> UpdateStatistics(
      const std::string&, const std::vector<fw::StatisticUpdate>& statistics) override {
    Arrive(Kind::kUpdateStatistics, statistics.empty() ? "" : statistics.front().name);
    return updateStatistics(statistics);
  }
  Answer<fw::LeaderboardResult> GetLeaderboard(const std::string&, const fw::LeaderboardRequest& request) override {
    Arrive(Kind::kGetLeaderboard, request.statistic);
    return getLeaderboard(request);
  }
  Answer<std::vector<std::uint8_t>> FetchReplay(const std::string& id) override {
    Arrive(Kind::kFetchReplay, id);
    return fetchReplay(id);
  }

  /// The calls so far, in the order they came.
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  /// The details of the calls of one kind, in order.
  std::vector<std::string> callsOf(Kind kind) const {
    std::vector<std::string> details;
    for (const Call& c : calls())
      if (c.kind == kind) details.push_back(c.detail);
    return details;
  }

 private:
  // Recorded before the gate, so a held call is already in the list.
  void Arrive(Kind kind, std::string detail) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({kind, std::move(detail)});
    }
    if (gate_) gate_->Enter();
  }

  const bool needsNetwork_;
  Gate* const gate_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace test_support
