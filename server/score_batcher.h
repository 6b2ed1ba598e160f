// Groups concurrent score submissions into one transaction. A caller either
// blocks in Submit or hands SubmitAsync a callback; either way it hears of
// success only after the transaction holding its writes has committed, so an
// answer of success always means the scores are stored. With several writers
// (for a database that commits in parallel) every writer takes whatever is
// queued once its last commit is done, so commits overlap and no submission
// waits behind a busy writer while another is idle. Two submissions of one
// player may then commit in either order: the stores keep the best value
// and, of equal ones, the earlier achievement, whatever order they arrive in.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "server/latency_histogram.h"
#include "server/service_error.h"
#include "server/store.h"

namespace server {

class ScoreBatcher {
 public:
  using CommitObserver = std::function<void(const std::vector<ScoreWrite>&)>;

  /// `max_writes` bounds one transaction; `on_commit` runs on a writer's thread after each commit
  /// (on several threads at once when `writers` > 1).
  ScoreBatcher(Store& store, CommitObserver on_commit, std::size_t max_writes = 1024, int writers = 1);
  /// Commits what is queued, then stops.
  ~ScoreBatcher();
  ScoreBatcher(const ScoreBatcher&) = delete;
  ScoreBatcher& operator=(const ScoreBatcher&) = delete;

  // How a commit failed, as plain values: the waiter throws its own exception,
  // so no exception object is ever shared between two threads.
  struct Failure {
    enum class Kind { kNone, kService, kUnavailable, kOther } kind = Kind::kNone;
    ErrorKind service_kind = ErrorKind::kInternal;  // for kService
    std::string message;
  };
  /// Runs once on a writer's thread when the writes are committed (kind kNone)
  /// or failed; it must be quick and must not throw.
  using Done = std::function<void(const Failure&)>;

  /// Blocks until committed; rethrows the store's error if the commit failed.
  void Submit(std::vector<ScoreWrite> writes);
  /// Queues the writes and returns at once; `done` hears how the commit went.
  /// Throws (and never calls `done`) when the batcher is stopping.
  void SubmitAsync(std::vector<ScoreWrite> writes, Done done);
  /// Throws the exception a failure stands for; returns for kNone.
  static void Rethrow(const Failure& failure);

  /// Where a submission's time goes, in the Prometheus text format: its wait
  /// in the queue until a writer takes it, the commit of its batch, and the
  /// batches and writes committed (writes over batches is the batch size).
  void RenderMetrics(std::ostream& out) const;

 private:
  struct Pending {
    std::vector<ScoreWrite> writes;
    Done done;
    std::chrono::steady_clock::time_point queued = std::chrono::steady_clock::now();
  };
  void Run();
  void Commit(std::vector<Pending>& group);
  static void Finish(Pending& p, const Failure& failure);
  void Notify(const std::vector<ScoreWrite>& writes);

  Store& store_;
  CommitObserver on_commit_;
  std::size_t max_writes_;
  LatencyHistogram queue_wait_;
  LatencyHistogram commit_time_;
  std::atomic<std::uint64_t> batches_{0};
  std::atomic<std::uint64_t> writes_{0};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::vector<std::thread> writers_;
};

}  // namespace server
