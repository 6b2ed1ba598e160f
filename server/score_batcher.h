// Groups concurrent score submissions into one transaction. A caller blocks
// in Submit until the transaction holding its writes has committed, so an
// answer of success always means the scores are stored.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/service_error.h"
#include "server/store.h"

namespace server {

class ScoreBatcher {
 public:
  using CommitObserver = std::function<void(const std::vector<ScoreWrite>&)>;

  /// `max_writes` bounds one transaction; `on_commit` runs on the batcher's thread after each commit.
  ScoreBatcher(Store& store, CommitObserver on_commit, std::size_t max_writes = 1024);
  /// Commits what is queued, then stops.
  ~ScoreBatcher();
  ScoreBatcher(const ScoreBatcher&) = delete;
  ScoreBatcher& operator=(const ScoreBatcher&) = delete;

  /// Blocks until committed; rethrows the store's error if the commit failed.
  void Submit(std::vector<ScoreWrite> writes);

  // How a commit failed, as plain values: the waiter throws its own exception,
  // so no exception object is ever shared between two threads.
  struct Failure {
    enum class Kind { kNone, kService, kUnavailable, kOther } kind = Kind::kNone;
    ErrorKind service_kind = ErrorKind::kInternal;  // for kService
    std::string message;
  };

 private:
  struct Pending {
    std::vector<ScoreWrite> writes;
    std::promise<Failure> done;
  };
  void Run();
  void Commit(std::vector<Pending*>& group);
  void Notify(const std::vector<ScoreWrite>& writes);

  Store& store_;
  CommitObserver on_commit_;
  std::size_t max_writes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
