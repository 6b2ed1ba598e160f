/*
 * Makes a blocking transport usable without waiting. Each request is packed with its arguments and
 * its `done` into a job, and a single worker thread takes the jobs in the order they were queued.
 * `done` runs on that worker thread, so whoever passes it must carry the result to another thread
 * if needed. mutex_ guards jobs_ and stopping_, and is not held while a request runs.
 */
#include "framework/services/leaderboard_async_client.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace fw {
namespace {

class WorkerThreadExchange : public LeaderboardExchange {
 public:
  explicit WorkerThreadExchange(std::unique_ptr<LeaderboardTransport> transport)
      : transport_(std::move(transport)), worker_([this] { Run(); }) {}
  // Jobs not yet started are dropped without their `done` being called; one already running
  // finishes and calls it before join() returns. Clearing the queue under the lock is what lets
  // Run() find it empty and leave.
  ~WorkerThreadExchange() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
  }
  WorkerThreadExchange(const WorkerThreadExchange&) = delete;
  WorkerThreadExchange& operator=(const WorkerThreadExchange&) = delete;

  // Answered on the calling thread, possibly while the worker is inside a request on the same
  // transport.
  bool NeedsNetwork() const override { return transport_->NeedsNetwork(); }

  void Login(const LeaderboardLoginRequest& request, LeaderboardDone<LeaderboardSession> done) override {
    // The request is captured by copy, since the caller's object may be gone when the job runs.
    // Capturing `this` holds because the destructor joins the worker before the members go.
    OnWorker<LeaderboardSession>("LoginWithCustomId", std::move(done),
                                 [this, request] { return transport_->Login(request); });
  }
  void UpdateDisplayName(const std::string& ticket, const std::string& display_name,
                         LeaderboardDone<LeaderboardDisplayNameResult> done) override {
    OnWorker<LeaderboardDisplayNameResult>("UpdateDisplayName", std::move(done), [this, ticket, display_name] {
      return transport_->UpdateDisplayName(ticket, display_name);
    });
  }
  void UpdateStatistics(const std::string& ticket, const std::vector<StatisticUpdate>& statistics,
                        const std::vector<std::uint8_t>& replay,
                        LeaderboardDone<LeaderboardStatisticsResult> done) override {
    OnWorker<LeaderboardStatisticsResult>("UpdateStatistics", std::move(done), [this, ticket, statistics, replay] {
      return transport_->UpdateStatisticsWithReplay(ticket, statistics, replay);
    });
  }
  void GetLeaderboard(const std::string& ticket, const LeaderboardRequest& request,
                      LeaderboardDone<LeaderboardResult> done) override {
    OnWorker<LeaderboardResult>("GetLeaderboard", std::move(done),
                                [this, ticket, request] { return transport_->GetLeaderboard(ticket, request); });
  }
  void FetchReplay(const std::string& replay_id, LeaderboardDone<std::vector<std::uint8_t>> done) override {
    OnWorker<std::vector<std::uint8_t>>("FetchReplay", std::move(done),
                                        [this, replay_id] { return transport_->FetchReplay(replay_id); });
  }

 private:
  // A transport that throws (an unreadable answer, a broken connection) ends
  // its call with an error like any other.
  template <typename T, typename Call>
  void OnWorker(const char* operation, LeaderboardDone<T> done, Call call) {
    {
      std::lock_guard lock(mutex_);
      // std::function needs a copyable target, so everything `done` and `call` capture must be
      // copyable too.
      jobs_.push_back([operation, done = std::move(done), call = std::move(call)] {
        LeaderboardOutcome<T> outcome = LeaderboardError{operation, 0, "client", "the request failed"};
        try {
          outcome = call();
        } catch (const std::exception& e) {
          outcome = LeaderboardError{operation, 0, "client", e.what()};
        }
        // Outside the try, so an exception thrown by `done` is not taken for a failed request and
        // `done` is not called a second time.
        done(std::move(outcome));
      });
    }
    // Notified after the lock is released, so the woken worker does not run straight into a held
    // mutex.
    wake_.notify_one();
  }

  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping as well, so a job queued before the worker gets
        // here is not missed, and a spurious wake-up just waits again.
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // An empty queue after the wait can only mean stopping_.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs with the lock released, so new requests can be queued during a slow call, also from
      // within `done`.
      job();
    }
  }

  std::unique_ptr<LeaderboardTransport> transport_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace

// The worker owns the transport from here on, and its thread is already started when this returns.
std::unique_ptr<LeaderboardExchange> MakeWorkerThreadExchange(std::unique_ptr<LeaderboardTransport> transport) {
  return std::make_unique<WorkerThreadExchange>(std::move(transport));
}

}  // namespace fw
