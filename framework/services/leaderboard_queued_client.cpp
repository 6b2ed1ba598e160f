/*
 * Runs requests strictly one after another without creating a thread. Each public call packs its
 * arguments and callbacks into a Job, which Enqueue appends and Pump starts once nothing is in
 * flight. The exchange's answer goes through Posting, which binds it to the right callback, and
 * into the function made by Finisher, which records a new ticket, posts the callback and pumps
 * again. The queue, flags and ticket sit in State behind one mutex.
 */
#include "framework/services/leaderboard_queued_client.h"

#include <deque>
#include <mutex>
#include <utility>

namespace fw {

// in_flight lasts from a job's start until its answer, while pumping lasts only as long as the
// loop in Pump. While a slow request is under way, Pump has usually returned: in_flight is true
// and pumping false, and the answer restarts the loop.
struct QueuedLeaderboardClient::State {
  explicit State(MainThreadQueue& queue) : main_thread(queue) {}
  MainThreadQueue& main_thread;
  mutable std::mutex mutex;
  std::deque<Job> jobs;    // not started yet
  bool in_flight = false;  // a started job has not finished
  bool pumping = false;    // some thread is starting jobs
  bool stopping = false;   // the client is going away
  std::string ticket;      // of the last successful login
};

namespace {

using State = QueuedLeaderboardClient::State;

// Builds an error for a call refused here: status 0 and "client" tell it apart from an HTTP answer
// and from "network".
LeaderboardError Failure(const char* operation, const std::string& message) {
  return LeaderboardError{operation, 0, "client", message};
}

// Binds the outcome to its callback without calling it, so that the caller's code runs from the
// main thread's queue. When the matching callback is missing the result is an empty function,
// which Finisher skips while still ending the job.
template <typename T>
std::function<void()> Posting(LeaderboardOutcome<T> outcome, LeaderboardCallback<T> on_success,
                              LeaderboardErrorCallback on_error) {
  if (auto* value = std::get_if<T>(&outcome)) {
    if (on_success) return [cb = std::move(on_success), v = std::move(*value)] { cb(v); };
  } else if (on_error) {
    return [cb = std::move(on_error), e = std::get<LeaderboardError>(std::move(outcome))] { cb(e); };
  }
  return {};
}

// Declared ahead because Finisher and Pump call each other.
void Pump(const std::shared_ptr<State>& state);

// The one way a job ends: post its result, then let the next job start. An
// answer that outlives its client finds no state and falls on the floor.
QueuedLeaderboardClient::Finish Finisher(const std::shared_ptr<State>& state) {
  return [weak = std::weak_ptr<State>(state)](QueuedLeaderboardClient::Delivery delivery) {
    auto s = weak.lock();
    if (!s) return;
    // Copied out under the lock so that Post runs without holding the mutex.
    bool stopping;
    {
      std::lock_guard lock(s->mutex);
      // Stored before in_flight is cleared, so the next job already sees the new ticket. A failed
      // login delivers none and leaves an earlier ticket in place.
      if (delivery.ticket) s->ticket = std::move(*delivery.ticket);
      stopping = s->stopping;
    }
    // Posted before the job counts as done, so Idle() means every result is in the queue.
    if (!stopping && delivery.post) s->main_thread.Post(std::move(delivery.post));
    {
      std::lock_guard lock(s->mutex);
      s->in_flight = false;
    }
    Pump(s);
  };
}

// Starts queued jobs one at a time. A job that finishes at once (a refusal)
// comes back here while the loop runs, and the loop goes on with the next
// one instead of nesting deeper.
void Pump(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  // No job is stranded by returning here. The running loop tests its condition and clears pumping
  // under one hold of the mutex, so it either sees the change just made or has already let this
  // caller in.
  if (state->pumping) return;
  state->pumping = true;
  while (!state->in_flight && !state->stopping && !state->jobs.empty()) {
    QueuedLeaderboardClient::Job job = std::move(state->jobs.front());
    state->jobs.pop_front();
    state->in_flight = true;
    // A copy, because the job runs unlocked and a login that finishes at once overwrites
    // state->ticket while the job may still be using its argument.
    const std::string ticket = state->ticket;
    // The job may call its finish function before returning, and that locks this same
    // non-recursive mutex.
    lock.unlock();
    job(ticket, Finisher(state));
    lock.lock();
  }
  state->pumping = false;
}

}  // namespace

// needs_network_ is declared before exchange_, so it is initialized first and reads the pointer
// before it is moved away. Changing the member order would break this.
QueuedLeaderboardClient::QueuedLeaderboardClient(std::unique_ptr<LeaderboardExchange> exchange,
                                                 MainThreadQueue& main_thread)
    : needs_network_(exchange->NeedsNetwork()),
      state_(std::make_shared<State>(main_thread)),
      exchange_(std::move(exchange)) {}

// Once stopping is set, Pump starts no further job and Finisher posts nothing more. The lock is
// released at the end of this body, before exchange_ is destroyed, so a request that finishes
// while the exchange shuts down can still take the mutex.
QueuedLeaderboardClient::~QueuedLeaderboardClient() {
  std::lock_guard lock(state_->mutex);
  state_->stopping = true;
  state_->jobs.clear();
}

bool QueuedLeaderboardClient::Idle() const {
  std::lock_guard lock(state_->mutex);
  // Both parts are needed: a started job has already left the deque.
  return state_->jobs.empty() && !state_->in_flight;
}

// The inner scope drops the lock before Pump takes it again. The job may start, and even finish,
// on the calling thread before this returns.
void QueuedLeaderboardClient::Enqueue(Job job) {
  {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
  }
  Pump(state_);
}

// The ticket is checked when the job's turn comes, not when the caller asks. A GetLeaderboard made
// right after a login therefore waits for it and uses its ticket; if that login fails and no
// earlier one succeeded, the call is refused.
template <typename T, typename Call>
void QueuedLeaderboardClient::Authenticated(const char* operation, LeaderboardCallback<T> on_success,
                                            LeaderboardErrorCallback on_error, Call call) {
  // mutable lets the body move the callbacks out of its captures, so a job can be run only once.
  Enqueue([operation, on_success = std::move(on_success), on_error = std::move(on_error), call = std::move(call)](
              const std::string& ticket, Finish finish) mutable {
    if (ticket.empty()) {
      finish({Posting<T>(Failure(operation, "not logged in to the leaderboard service"), std::move(on_success),
                         std::move(on_error)),
              std::nullopt});
      // The refusal has already ended the job; going on would reach the service and finish it a
      // second time.
      return;
    }
    call(ticket, [finish = std::move(finish), on_success = std::move(on_success),
                  on_error = std::move(on_error)](LeaderboardOutcome<T> outcome) mutable {
      finish({Posting<T>(std::move(outcome), std::move(on_success), std::move(on_error)), std::nullopt});
    });
  });
}

// Enqueued directly rather than through Authenticated, since it must run with no ticket.
void QueuedLeaderboardClient::LoginWithCustomId(const LeaderboardLoginRequest& request,
                                                LeaderboardCallback<LeaderboardLoginResult> on_success,
                                                LeaderboardErrorCallback on_error) {
  Enqueue([exchange = exchange_.get(), request, on_success = std::move(on_success),
           on_error = std::move(on_error)](const std::string&, Finish finish) mutable {
    exchange->Login(request, [finish = std::move(finish), on_success = std::move(on_success),
                              on_error = std::move(on_error)](LeaderboardOutcome<LeaderboardSession> session) mutable {
      if (auto* s = std::get_if<LeaderboardSession>(&session)) {
        // The session is split: the ticket goes to State through the delivery, and only the result
        // is bound to the caller's callback.
        std::string ticket = std::move(s->ticket);
        finish({Posting<LeaderboardLoginResult>(std::move(s->result), std::move(on_success), std::move(on_error)),
                std::move(ticket)});
      } else {
        finish({Posting<LeaderboardLoginResult>(std::get<LeaderboardError>(std::move(session)), std::move(on_success),
                                                std::move(on_error)),
                std::nullopt});
      }
    });
  });
}

void QueuedLeaderboardClient::UpdateDisplayName(const std::string& display_name,
                                                LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                                                LeaderboardErrorCallback on_error) {
  Authenticated<LeaderboardDisplayNameResult>(
      "UpdateDisplayName", std::move(on_success), std::move(on_error),
      [exchange = exchange_.get(), display_name](const std::string& ticket, auto done) {
        exchange->UpdateDisplayName(ticket, display_name, std::move(done));
      });
}

void QueuedLeaderboardClient::UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                                               LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                                               LeaderboardErrorCallback on_error) {
  // The replay as the run stands now, not when the request gets its turn.
  Authenticated<LeaderboardStatisticsResult>(
      "UpdateStatistics", std::move(on_success), std::move(on_error),
      [exchange = exchange_.get(), statistics, replay = CurrentReplay()](const std::string& ticket, auto done) {
        exchange->UpdateStatistics(ticket, statistics, replay, std::move(done));
      });
}

void QueuedLeaderboardClient::GetLeaderboard(const LeaderboardRequest& request,
                                             LeaderboardCallback<LeaderboardResult> on_success,
                                             LeaderboardErrorCallback on_error) {
  Authenticated<LeaderboardResult>("GetLeaderboard", std::move(on_success), std::move(on_error),
                                   [exchange = exchange_.get(), request](const std::string& ticket, auto done) {
                                     exchange->GetLeaderboard(ticket, request, std::move(done));
                                   });
}

// Replays are public: no login is needed to watch one.
void QueuedLeaderboardClient::FetchReplay(const std::string& replay_id,
                                          LeaderboardCallback<std::vector<std::uint8_t>> on_success,
                                          LeaderboardErrorCallback on_error) {
  // The ticket argument is ignored, but the fetch still waits its turn behind the requests queued
  // before it.
  Enqueue([exchange = exchange_.get(), replay_id, on_success = std::move(on_success),
           on_error = std::move(on_error)](const std::string&, Finish finish) mutable {
    exchange->FetchReplay(replay_id, [finish = std::move(finish), on_success = std::move(on_success),
                                      on_error = std::move(on_error)](
                                         LeaderboardOutcome<std::vector<std::uint8_t>> outcome) mutable {
      finish({Posting<std::vector<std::uint8_t>>(std::move(outcome), std::move(on_success), std::move(on_error)),
              std::nullopt});
    });
  });
}

}  // namespace fw
