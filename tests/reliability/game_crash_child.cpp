// The game itself, headless, in a process the crash test kills: it plays the
// menu (watching and skipping the rewarded video, which pays a credit) or a
// match with the autopilot (which stores the score on every catch). After
// every frame it prints what the preference store holds; a watcher thread
// prints "saved N" once the store's writer has written everything frame N had
// handed over, so the test knows, without guessing at thread timing, what the
// file held before the kill.
//
//   game_crash_child menu|match DATA_DIR SCRIPT_FILE
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

#include "app/game_probe.h"
#include "app/game_world.h"

namespace {

// One write per line, so a kill never leaves half a line in the pipe and the
// two threads' lines never interleave.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
}

// Waits on the store, in order, for each frame's mark and says when it is written.
class SavedWatcher {
 public:
  explicit SavedWatcher(fw::PreferenceStore& prefs) : prefs_(prefs), thread_([this] { Run(); }) {}
  ~SavedWatcher() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  SavedWatcher(const SavedWatcher&) = delete;
  SavedWatcher& operator=(const SavedWatcher&) = delete;

  void Watch(long frame, std::uint64_t mark) {
    {
      std::lock_guard lock(mutex_);
      pending_.emplace_back(frame, mark);
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::pair<long, std::uint64_t> next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
        if (pending_.empty()) return;
        next = pending_.front();
        pending_.pop_front();
      }
      prefs_.WaitSaved(next.second);
      // A failed write also ends the wait: only a working store's writes count as saved.
      if (prefs_.SavingWorks()) Say("saved " + std::to_string(next.first));
    }
  }

  fw::PreferenceStore& prefs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<long, std::uint64_t>> pending_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: game_crash_child menu|match DATA_DIR SCRIPT_FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  app::Options options;
  options.dataDir = argv[2];
  options.offline = true;
  options.seedGiven = true;
  options.seed = 7;
  options.dt = 0.25;  // game time runs sixty times faster than the frames below, so credits come quickly
  if (mode == "menu") {
    options.scene = "Menu";
    options.inputScript = argv[3];
  } else {
    options.scene = "Juego";
    options.bot = true;
  }
  app::GameWorld world(options, true);
  std::string error;
  if (!world.Start(error)) {
    std::fprintf(stderr, "game_crash_child: %s\n", error.c_str());
    return 1;
  }
  fw::PreferenceStore& prefs = world.prefs();
  SavedWatcher watcher(prefs);
  Say("start credits " + std::to_string(prefs.GetInt("_credits")) + " score " + std::to_string(prefs.GetInt("_score")));
  watcher.Watch(0, prefs.changeCount());
  // A very fast screen's frame (240 Hz): changes come quickly for the writer,
  // and two hundred runs take no longer than they must. The test's kill
  // jitter spans one such frame.
  constexpr auto kFrame = std::chrono::milliseconds(4);
  for (long frame = 1; frame <= 100000; ++frame) {
    const auto begin = std::chrono::steady_clock::now();
    world.Frame(options.dt);
    const app::GameState s = app::ReadGameState(world.engine());
    // The mark after the values read: a change made in between is covered too.
    const int credits = prefs.GetInt("_credits"), score = prefs.GetInt("_score");
    const std::uint64_t mark = prefs.changeCount();
    Say("frame " + std::to_string(frame) + " credits " + std::to_string(credits) + " score " + std::to_string(score) +
        " points " + std::to_string(s.valorPuntos.value_or(0)));
    watcher.Watch(frame, mark);
    std::this_thread::sleep_until(begin + kFrame);
  }
  return 0;
}
