#include "framework/platform/web/fetch_leaderboard_client.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <exception>
#include <vector>

namespace fw {

struct FetchLeaderboardClient::State {
  std::string base_url;
  MainThreadQueue& main_thread;
  std::chrono::milliseconds timeout;
  std::string ticket;  // of the last successful login
  std::deque<Job> jobs;  // the front one is in flight while `sending`
  bool sending = false;
};

namespace {

// What a fetch carries back to us; the weak pointer lets an answer that
// outlives its client fall on the floor.
struct Pending {
  std::weak_ptr<void> owner;
  std::function<void(const FetchLeaderboardClient::Answer&)> done;
  std::string url;
  std::string body;
  std::vector<std::string> header_text;
  std::vector<const char*> headers;
};

void Finished(emscripten_fetch_t* fetch) {
  auto* pending = static_cast<Pending*>(fetch->userData);
  FetchLeaderboardClient::Answer answer;
  answer.status = fetch->status;
  if (fetch->data && fetch->numBytes > 0) answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  if (answer.status == 0) answer.failure = fetch->readyState == 4 ? "no answer from the service" : "the request timed out";
  emscripten_fetch_close(fetch);
  if (!pending->owner.expired()) pending->done(answer);
  delete pending;
}

}  // namespace

FetchLeaderboardClient::FetchLeaderboardClient(std::string base_url, MainThreadQueue& main_thread,
                                               std::chrono::milliseconds timeout)
    : state_(std::make_shared<State>(State{std::move(base_url), main_thread, timeout, {}, {}, false})) {
  while (!state_->base_url.empty() && state_->base_url.back() == '/') state_->base_url.pop_back();
}

FetchLeaderboardClient::~FetchLeaderboardClient() = default;

bool FetchLeaderboardClient::Idle() const { return state_->jobs.empty(); }

void FetchLeaderboardClient::Enqueue(Job job) {
  state_->jobs.push_back(std::move(job));
  if (!state_->sending) SendNext();
}

void FetchLeaderboardClient::SendNext() {
  State& s = *state_;
  while (!s.jobs.empty()) {
    Job& job = s.jobs.front();
    if (job.request.authenticated && s.ticket.empty()) {
      job.finish(Answer{0, "", "not logged in to the leaderboard service", true});
      s.jobs.pop_front();
      continue;
    }
    auto* pending = new Pending;
    pending->owner = state_;
    pending->url = s.base_url + job.request.path;
    pending->body = job.request.body;
    pending->header_text = {"Content-Type", job.request.content_type};
    if (job.request.authenticated) {
      pending->header_text.push_back("Authorization");
      pending->header_text.push_back("Bearer " + s.ticket);
    }
    for (const auto& h : pending->header_text) pending->headers.push_back(h.c_str());
    pending->headers.push_back(nullptr);
    pending->done = [this](const Answer& answer) {
      // The owner is alive (Finished checked), so `this` is too.
      Job done = std::move(state_->jobs.front());
      state_->jobs.pop_front();
      state_->sending = false;
      done.finish(answer);
      SendNext();
    };

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, job.request.method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(s.timeout.count());
    attr.requestHeaders = pending->headers.data();
    if (!pending->body.empty()) {
      attr.requestData = pending->body.data();
      attr.requestDataSize = pending->body.size();
    }
    attr.userData = pending;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    s.sending = true;
    emscripten_fetch(&attr, pending->url.c_str());
    return;
  }
}

template <typename T, typename Read>
void FetchLeaderboardClient::Queue(LeaderboardWireRequest request, Read read, LeaderboardCallback<T> on_success,
                                   LeaderboardErrorCallback on_error) {
  const char* operation = request.operation;
  std::weak_ptr<State> weak = state_;
  Job job{std::move(request), [weak, operation, read, on_success = std::move(on_success),
                               on_error = std::move(on_error)](const Answer& answer) {
            auto state = weak.lock();
            if (!state) return;
            LeaderboardOutcome<T> outcome = LeaderboardError{operation, 0, "client", answer.failure};
            if (!answer.refused_here)
              outcome = answer.status == 0 ? LeaderboardOutcome<T>(WireNetworkError(operation, answer.failure))
                                           : read(state.get(), answer);
            if (auto* value = std::get_if<T>(&outcome)) {
              if (on_success) state->main_thread.Post([cb = on_success, v = std::move(*value)] { cb(v); });
            } else if (on_error) {
              state->main_thread.Post([cb = on_error, e = std::get<LeaderboardError>(std::move(outcome))] { cb(e); });
            }
          }};
  Enqueue(std::move(job));
}

void FetchLeaderboardClient::LoginWithCustomId(const LeaderboardLoginRequest& request,
                                               LeaderboardCallback<LeaderboardLoginResult> on_success,
                                               LeaderboardErrorCallback on_error) {
  LeaderboardWireRequest wire;
  try {
    wire = WireLogin(request);
  } catch (const std::exception& e) {
    if (on_error)
      state_->main_thread.Post([cb = std::move(on_error), e = LeaderboardError{"LoginWithCustomId", 0, "client", e.what()}] {
        cb(e);
      });
    return;
  }
  Queue<LeaderboardLoginResult>(
      std::move(wire),
      [](State* state, const Answer& answer) -> LeaderboardOutcome<LeaderboardLoginResult> {
        auto session = ReadLoginAnswer(answer.status, answer.body);
        if (auto* s = std::get_if<LeaderboardSession>(&session)) {
          state->ticket = std::move(s->ticket);
          return std::move(s->result);
        }
        return std::get<LeaderboardError>(std::move(session));
      },
      std::move(on_success), std::move(on_error));
}

void FetchLeaderboardClient::UpdateDisplayName(const std::string& display_name,
                                               LeaderboardCallback<LeaderboardDisplayNameResult> on_success,
                                               LeaderboardErrorCallback on_error) {
  Queue<LeaderboardDisplayNameResult>(
      WireUpdateDisplayName(display_name),
      [](State*, const Answer& a) { return ReadDisplayNameAnswer(a.status, a.body); }, std::move(on_success),
      std::move(on_error));
}

void FetchLeaderboardClient::UpdateStatistics(const std::vector<StatisticUpdate>& statistics,
                                              LeaderboardCallback<LeaderboardStatisticsResult> on_success,
                                              LeaderboardErrorCallback on_error) {
  // A single score goes up with the replay of its run, for the server to verify.
  const std::vector<std::uint8_t> replay = CurrentReplay();
  Queue<LeaderboardStatisticsResult>(
      !replay.empty() && statistics.size() == 1 ? WireUpdateStatisticWithReplay(statistics[0], replay)
                                                : WireUpdateStatistics(statistics),
      [](State*, const Answer& a) { return ReadStatisticsAnswer(a.status, a.body); }, std::move(on_success),
      std::move(on_error));
}

void FetchLeaderboardClient::GetLeaderboard(const LeaderboardRequest& request,
                                            LeaderboardCallback<LeaderboardResult> on_success,
                                            LeaderboardErrorCallback on_error) {
  Queue<LeaderboardResult>(
      WireGetLeaderboard(request), [](State*, const Answer& a) { return ReadLeaderboardAnswer(a.status, a.body); },
      std::move(on_success), std::move(on_error));
}

}  // namespace fw
