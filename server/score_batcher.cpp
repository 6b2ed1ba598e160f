#include "server/score_batcher.h"

#include <exception>
#include <stdexcept>

#include "server/service_error.h"

namespace server {

ScoreBatcher::ScoreBatcher(Store& store, CommitObserver on_commit, std::size_t max_writes)
    : store_(store), on_commit_(std::move(on_commit)), max_writes_(max_writes), thread_([this] { Run(); }) {}

ScoreBatcher::~ScoreBatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ScoreBatcher::Submit(std::vector<ScoreWrite> writes) {
  Pending pending{std::move(writes), {}};
  auto done = pending.done.get_future();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw ServiceError(ErrorKind::kUnavailable, "the server is shutting down");
    queue_.push_back(&pending);
  }
  wake_.notify_one();
  const Failure failure = done.get();
  switch (failure.kind) {
    case Failure::Kind::kNone: return;
    case Failure::Kind::kService: throw ServiceError(failure.service_kind, failure.message);
    case Failure::Kind::kUnavailable: throw StoreUnavailable(failure.message);
    case Failure::Kind::kOther: throw std::runtime_error(failure.message);
  }
}

void ScoreBatcher::Run() {
  std::vector<Pending*> group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping with nothing left
      // Everything that arrived while the last commit ran goes into this one.
      std::size_t writes = 0;
      while (!queue_.empty() && (group.empty() || writes + queue_.front()->writes.size() <= max_writes_)) {
        writes += queue_.front()->writes.size();
        group.push_back(queue_.front());
        queue_.pop_front();
      }
    }
    Commit(group);
    group.clear();
  }
}

void ScoreBatcher::Notify(const std::vector<ScoreWrite>& writes) {
  // The writes are stored whatever the observer does; its failure must not
  // leave a caller waiting.
  try {
    if (on_commit_) on_commit_(writes);
  } catch (...) {
  }
}

namespace {

// The failure in flight, in plain values for the waiting thread.
ScoreBatcher::Failure CurrentFailure() {
  using Kind = ScoreBatcher::Failure::Kind;
  try {
    throw;
  } catch (const ServiceError& e) {
    return {Kind::kService, e.kind(), e.what()};
  } catch (const StoreUnavailable& e) {
    return {Kind::kUnavailable, ErrorKind::kInternal, e.what()};
  } catch (const std::exception& e) {
    return {Kind::kOther, ErrorKind::kInternal, e.what()};
  } catch (...) {
    return {Kind::kOther, ErrorKind::kInternal, "unknown failure while storing scores"};
  }
}

}  // namespace

void ScoreBatcher::Commit(std::vector<Pending*>& group) {
  std::vector<ScoreWrite> all;
  for (Pending* p : group) all.insert(all.end(), p->writes.begin(), p->writes.end());
  try {
    store_.ApplyScores(all);
  } catch (const StoreUnavailable&) {
    const Failure failure = CurrentFailure();
    for (Pending* p : group) p->done.set_value(failure);
    return;
  } catch (...) {
    // Something in the group broke the transaction: commit each submission on
    // its own, so one bad write cannot fail the others.
    for (Pending* p : group) {
      try {
        store_.ApplyScores(p->writes);
        Notify(p->writes);
        p->done.set_value({});
      } catch (...) {
        p->done.set_value(CurrentFailure());
      }
    }
    return;
  }
  Notify(all);
  for (Pending* p : group) p->done.set_value({});
}

}  // namespace server
