/*
 * Turns each client call into a pending record of its arguments and callbacks, which a later
 * completing or failing call resolves. Add writes the call to a log that is never trimmed and to a
 * queue of open calls. Completing or failing takes the oldest entry of one kind out of that queue
 * and posts the matching callback. Kinds are independent of each other, so a leaderboard call can
 * be answered while an earlier login still waits.
 */
#include "framework/services/leaderboard_fake_client.h"

#include <algorithm>

namespace fw {

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name. A value outside the enum gives an empty string.
const char* OperationName(FakeLeaderboardClient::Operation operation) {
  switch (operation) {
    case FakeLeaderboardClient::Operation::kLogin: return "LoginWithCustomId";
    case FakeLeaderboardClient::Operation::kUpdateDisplayName: return "UpdateDisplayName";
    case FakeLeaderboardClient::Operation::kUpdateStatistics: return "UpdateStatistics";
    case FakeLeaderboardClient::Operation::kGetLeaderboard: return "GetLeaderboard";
  }
  return "";
}

void FakeLeaderboardClient::LoginWithCustomId(const LeaderboardLoginRequest& request,
                                              LeaderboardCallback<LeaderboardLoginResult> on_success,
                                              LeaderboardErrorCallback on_error) {
  // Only the argument field and success callback that belong to the operation are set; the others
  // keep their defaults, so readers must look at the operation first.
  PendingCall p;
  p.call.operation = Operation::kLogin;
  p.call.login = request;
  p.on_login = std::move(on_success);
  p.on_error = std::move(on_error);
  Add(std::move(p));
}

void FakeLeaderboardClient::UpdateDisplayName(const std::string& display_name,
                                              LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                                              LeaderboardErrorCallback on_error) {
  PendingCall p;
  p.call.operation = Operation::kUpdateDisplayName;
  p.call.display_name = display_name;
  p.on_display_name = std::move(on_success);
  p.on_error = std::move(on_error);
  Add(std::move(p));
}

void FakeLeaderboardClient::UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                                             LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                                             LeaderboardErrorCallback on_error) {
  PendingCall p;
  p.call.operation = Operation::kUpdateStatistics;
  p.call.statistics = statistics;
  p.on_statistics = std::move(on_success);
  p.on_error = std::move(on_error);
  Add(std::move(p));
}

void FakeLeaderboardClient::GetLeaderboard(const LeaderboardRequest& request,
                                           LeaderboardCallback<LeaderboardResult> on_success,
                                           LeaderboardErrorCallback on_error) {
  PendingCall p;
  p.call.operation = Operation::kGetLeaderboard;
  p.call.leaderboard = request;
  p.on_leaderboard = std::move(on_success);
  p.on_error = std::move(on_error);
  Add(std::move(p));
}

void FakeLeaderboardClient::Add(PendingCall p) {
  // The log copies the call before the record is moved into the queue; in the other order it would
  // copy a moved-from call.
  calls_.push_back(p.call);
  pending_.push_back(std::move(p));
}

// Returns copies, so completing a call afterwards does not change a list already taken.
std::vector<FakeLeaderboardClient::Call> FakeLeaderboardClient::Pending() const {
  std::vector<Call> out;
  for (const auto& p : pending_) out.push_back(p.call);
  return out;
}

std::size_t FakeLeaderboardClient::PendingCount(Operation operation) const {
  return static_cast<std::size_t>(
      std::count_if(pending_.begin(), pending_.end(), [&](const PendingCall& p) { return p.call.operation == operation; }));
}

// Searches by kind rather than taking the front: with login, leaderboard A and leaderboard B
// pending, asking for kGetLeaderboard removes A and leaves login and B in order.
std::optional<FakeLeaderboardClient::PendingCall> FakeLeaderboardClient::TakeOldest(Operation operation) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const PendingCall& p) { return p.call.operation == operation; });
  if (it == pending_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the element and invalidates the iterator.
  PendingCall p = std::move(*it);
  pending_.erase(it);
  return p;
}

bool FakeLeaderboardClient::CompleteLogin(const LeaderboardLoginResult& result) {
  auto p = TakeOldest(Operation::kLogin);
  if (!p) return false;
  // A call made without a success callback still counts as completed: it leaves the queue and the
  // method returns true, but nothing is posted. The result is captured by copy because the
  // callback runs after this method has returned.
  if (p->on_login) main_thread_.Post([cb = std::move(p->on_login), result] { cb(result); });
  return true;
}

bool FakeLeaderboardClient::CompleteDisplayName() {
  auto p = TakeOldest(Operation::kUpdateDisplayName);
  if (!p) return false;
  if (p->on_display_name)
    main_thread_.Post([cb = std::move(p->on_display_name), name = p->call.display_name] {
      cb(LeaderboardDisplayNameResult{name});
    });
  return true;
}

bool FakeLeaderboardClient::CompleteStatistics() {
  auto p = TakeOldest(Operation::kUpdateStatistics);
  if (!p) return false;
  if (p->on_statistics) main_thread_.Post([cb = std::move(p->on_statistics)] { cb(LeaderboardStatisticsResult{}); });
  return true;
}

bool FakeLeaderboardClient::CompleteLeaderboard(const LeaderboardResult& result) {
  auto p = TakeOldest(Operation::kGetLeaderboard);
  if (!p) return false;
  if (p->on_leaderboard) main_thread_.Post([cb = std::move(p->on_leaderboard), result] { cb(result); });
  return true;
}

// A caller may preset the operation field to imitate another source; only an empty one is
// replaced. Status, error and message reach the callback unchanged.
bool FakeLeaderboardClient::Fail(Operation operation, LeaderboardError error) {
  auto p = TakeOldest(operation);
  if (!p) return false;
  if (error.operation.empty()) error.operation = OperationName(operation);
  if (p->on_error) main_thread_.Post([cb = std::move(p->on_error), error] { cb(error); });
  return true;
}

}  // namespace fw
