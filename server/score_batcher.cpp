#include "server/score_batcher.h"

#include <algorithm>
#include <exception>
#include <future>
#include <iterator>
#include <stdexcept>

#include "server/metric_text.h"
#include "server/service_error.h"

namespace server {

ScoreBatcher::ScoreBatcher(Store& store, CommitObserver on_commit, std::size_t max_writes, int writers)
    : store_(store), on_commit_(std::move(on_commit)), max_writes_(max_writes) {
  for (int i = 0; i < std::max(1, writers); ++i) writers_.emplace_back([this] { Run(); });
}

ScoreBatcher::~ScoreBatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& w : writers_) w.join();
}

void ScoreBatcher::SubmitAsync(std::vector<ScoreWrite> writes, Done done) {
  if (writes.empty()) {
    done({});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw ServiceError(ErrorKind::kUnavailable, "the server is shutting down");
    queue_.push_back({std::move(writes), std::move(done)});
  }
  wake_.notify_one();
}

void ScoreBatcher::Submit(std::vector<ScoreWrite> writes) {
  std::promise<Failure> promise;
  auto result = promise.get_future();
  SubmitAsync(std::move(writes), [&promise](const Failure& f) { promise.set_value(f); });
  Rethrow(result.get());
}

void ScoreBatcher::Rethrow(const Failure& failure) {
  switch (failure.kind) {
    case Failure::Kind::kNone: return;
    case Failure::Kind::kService: throw ServiceError(failure.service_kind, failure.message);
    case Failure::Kind::kUnavailable: throw StoreUnavailable(failure.message);
    case Failure::Kind::kOther: throw std::runtime_error(failure.message);
  }
}

void ScoreBatcher::Run() {
  std::vector<Pending> group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping with nothing left
      // Everything that arrived while this writer's last commit ran goes into this one.
      std::size_t writes = 0;
      while (!queue_.empty() && (group.empty() || writes + queue_.front().writes.size() <= max_writes_)) {
        writes += queue_.front().writes.size();
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
      // More than one batch left: another writer can start on it now.
      if (!queue_.empty()) wake_.notify_one();
    }
    Commit(group);
    group.clear();
  }
}

void ScoreBatcher::Finish(Pending& p, const Failure& failure) {
  try {
    p.done(failure);
  } catch (...) {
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

void ScoreBatcher::RenderMetrics(std::ostream& out) const {
  WriteMetricHeader(out, "kestrumble_score_queue_seconds", "histogram",
                    "Time a score submission waits until a writer takes it.");
  queue_wait_.Render(out, "kestrumble_score_queue_seconds", "");
  WriteMetricHeader(out, "kestrumble_score_commit_seconds", "histogram",
                    "Time the store takes to commit one batch of submissions.");
  commit_time_.Render(out, "kestrumble_score_commit_seconds", "");
  WriteMetricHeader(out, "kestrumble_score_batches_total", "counter", "Batches of score submissions committed or failed.");
  out << "kestrumble_score_batches_total " << batches_.load(std::memory_order_relaxed) << "\n";
  WriteMetricHeader(out, "kestrumble_score_writes_total", "counter", "Score writes in those batches.");
  out << "kestrumble_score_writes_total " << writes_.load(std::memory_order_relaxed) << "\n";
}

void ScoreBatcher::Commit(std::vector<Pending>& group) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  for (const Pending& p : group) queue_wait_.Observe(std::chrono::duration<double>(started - p.queued).count());
  // The group's writes are moved into one list (a copy would allocate every
  // player id on the thread every submission waits for), and moved back
  // should the submissions have to be committed one by one.
  std::vector<ScoreWrite> single;
  std::vector<ScoreWrite>* all = &group.front().writes;
  if (group.size() > 1) {
    std::size_t total = 0;
    for (const Pending& p : group) total += p.writes.size();
    single.reserve(total);
    for (Pending& p : group)
      single.insert(single.end(), std::make_move_iterator(p.writes.begin()), std::make_move_iterator(p.writes.end()));
    all = &single;
  }
  auto give_back = [&] {
    if (all != &single) return;
    auto from = single.begin();
    for (Pending& p : group) {
      const auto n = static_cast<std::ptrdiff_t>(p.writes.size());
      std::move(from, from + n, p.writes.begin());
      from += n;
    }
  };
  batches_.fetch_add(1, std::memory_order_relaxed);
  writes_.fetch_add(all->size(), std::memory_order_relaxed);
  try {
    store_.ApplyScores(*all);
    commit_time_.Observe(std::chrono::duration<double>(Clock::now() - started).count());
  } catch (const StoreUnavailable&) {
    const Failure failure = CurrentFailure();
    for (Pending& p : group) Finish(p, failure);
    return;
  } catch (...) {
    // Something in the group broke the transaction: commit each submission on
    // its own, so one bad write cannot fail the others.
    give_back();
    for (Pending& p : group) {
      Failure failure;
      try {
        store_.ApplyScores(p.writes);
        Notify(p.writes);
      } catch (...) {
        failure = CurrentFailure();
      }
      Finish(p, failure);
    }
    return;
  }
  Notify(*all);
  for (Pending& p : group) Finish(p, {});
}

}  // namespace server
