/*
 * Turns the engine's scene, input and frame callbacks into the records of a replay. Loading the
 * match scene opens writer_ through StartRun(), later loads of it add a Match record to the same
 * run, and another scene or the destructor closes it through EndRun(). A non-null writer_ is what
 * marks a run as going on, and outside one the callbacks only keep inFrame_ and suspended_ up to
 * date, which the next run's start needs.
 */
#include "app/replay_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"
#include "framework/storage/atomic_file.h"

namespace app {
namespace {

// A crash loses at most this many frames of the replay (five seconds at 60 frames a
// second); each flush costs the compressor a fresh block, so not every frame.
constexpr std::uint64_t kFramesPerFlush = 300;

// Builds the name from UTC time in zero-padded fields, largest unit first, so that sorting names
// as text sorts them by time, which PruneFolder() relies on. Without the padding, 7 ms would sort
// after 12 ms; as 007 and 012 they keep their order.
std::string FileNameNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%03d.krp", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return name;
}

}  // namespace

ReplayRecorder::ReplayRecorder(fw::Random& random, fw::DebugLog& log, HeaderSource header,
                               std::filesystem::path folder, std::filesystem::path file)
    : random_(random), log_(log), header_(std::move(header)), folder_(std::move(folder)), file_(std::move(file)) {}

ReplayRecorder::~ReplayRecorder() { EndRun(); }

// The Frame record goes in ahead of the frame's suspend and input records, and
// ReplayPlayback::Step() reads them back in that order.
void ReplayRecorder::BeginFrame(double dt) {
  inFrame_ = true;
  if (writer_) writer_->Frame(dt);
}

// The state is remembered outside a run too, so that StartRun() can record a suspension that began
// earlier.
void ReplayRecorder::SetSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (writer_) RecordSuspend(suspended);
}

void ReplayRecorder::RecordSuspend(bool on) {
  fw::ReplayRecord r = fw::ReplayRecord::Of(fw::ReplayRecord::Kind::Suspend);
  r.on = on;
  writer_->Record(r);
}

void ReplayRecorder::OnInput(const fw::InputEvent& event) {
  if (writer_) writer_->Input(event);
}

void ReplayRecorder::RecordMatch() {
  fw::ReplayRecord r = fw::ReplayRecord::Of(fw::ReplayRecord::Kind::Match);
  random_.State(r.random.data());
  writer_->Record(r);
  // Written out at once, without waiting for the regular flush every 300 frames.
  writer_->Flush();
}

void ReplayRecorder::OnSceneLoaded(fw::Engine& engine, const char* sceneName) {
  // The string_view makes this compare the text; two plain pointers would compare addresses. The
  // name must not be null.
  if (std::string_view(sceneName) != kMatchScene) {
    EndRun();
    return;
  }
  if (!writer_) StartRun(engine);
  if (writer_) RecordMatch();
}

void ReplayRecorder::OnFrameEnd(fw::Engine&) {
  inFrame_ = false;
  if (writer_ && ++framesSinceFlush_ >= kFramesPerFlush) {
    framesSinceFlush_ = 0;
    writer_->Flush();
  }
}

void ReplayRecorder::StartRun(fw::Engine& engine) {
  fw::ReplayHeader header = header_();
  header.startFrame = engine.clock().frameCount();
  // True when the scene loads between BeginFrame() and OnFrameEnd(). Playback passes it to the
  // world's start so the scene is loaded the same way.
  header.loadedMidFrame = inFrame_;
  std::filesystem::path file = file_;
  // A given file wins over the folder; with neither, the empty path makes the writer keep the
  // replay in memory.
  if (file.empty() && !folder_.empty()) {
    std::error_code ec;
    // A failure here is not reported on its own.
    std::filesystem::create_directories(folder_, ec);
    file = folder_ / FileNameNow();
  }
  std::string error;
  writer_ = fw::ReplayWriter::Create(file, header, error);
  if (!writer_) {
    // The run still plays; its replay stays in memory so the score can still be uploaded.
    log_.Write(error + "; this run's replay is kept in memory only");
    writer_ = fw::ReplayWriter::Create({}, header, error);
    // Keeps lastFile() from naming a file that this run is not written to.
    file.clear();
  }
  lastFile_ = file;
  framesSinceFlush_ = 0;
  // Goes in before the Match record that OnSceneLoaded() adds next, so playback restores the
  // suspension before its first frame.
  if (suspended_ && writer_) RecordSuspend(true);
  if (file_.empty() && !folder_.empty()) PruneFolder();
}

void ReplayRecorder::EndRun() {
  if (!writer_) return;
  writer_->End();
  if (writer_->swapFailed())
    log_.Write("the replay " + writer_->file().string() +
               " stays uncompressed: its compressed form could not replace it");
  writer_.reset();
}

std::vector<std::uint8_t> ReplayRecorder::Snapshot() { return writer_ ? writer_->Snapshot() : std::vector<std::uint8_t>{}; }

void ReplayRecorder::PruneFolder() {
  std::vector<std::filesystem::path> replays;
  std::error_code ec;
  // A compressed replay a crash stopped on its way in; its run's file is whole without it.
  const std::filesystem::path leftover = fw::AtomicTemporaryPath(".krp").extension();
  // If the folder cannot be opened, the loop does not run and nothing is deleted.
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".krp") replays.push_back(it->path());
    std::error_code ignored;
    if (it->path().extension() == leftover) std::filesystem::remove(it->path(), ignored);
  }
  if (replays.size() <= static_cast<std::size_t>(kKeptReplays)) return;
  // The names sort by the time they were started.
  std::sort(replays.begin(), replays.end());
  // Removes the oldest files until 20 remain: with 23 replays, i takes 0, 1 and 2. A file that
  // cannot be removed is left, and the loop goes on to the next.
  for (std::size_t i = 0; i + kKeptReplays < replays.size(); ++i) std::filesystem::remove(replays[i], ec);
}

}  // namespace app
