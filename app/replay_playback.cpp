/*
 * Loads a replay from a file or from bytes, checks it against the simulation in the assets, and
 * runs it frame by frame through a GameWorld. Start() must succeed before the first Step(): it
 * registers the playback as an input source and reads the records ahead of the first frame. Each
 * Step() then gathers one frame's input into pending_, runs the world's frame, and Poll() hands
 * that input over while it runs. The index next_ only moves forward, so one object plays its
 * replay once.
 */
#include "app/replay_playback.h"

#include <algorithm>
#include <cstdio>

#include "app/assets_dir.h"
#include "app/game_world.h"
#include "app/sim_digest.h"
#include "framework/replay/replay_reader.h"
#include "framework/input/input_event.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/random.h"

namespace app {

std::optional<fw::Replay> LoadReplayForPlayback(const std::filesystem::path& file, std::string& error) {
  fw::ReplayReadResult read = fw::ReadReplayFile(file);
  if (!read.replay) {
    error = file.string() + ": " + read.error;
    return std::nullopt;
  }
  if (!read.error.empty()) std::fprintf(stderr, "kestrumble: %s: %s; playing what is there\n", file.c_str(), read.error.c_str());
  return std::move(read.replay);
}

std::optional<fw::Replay> LoadReplayForPlayback(const std::vector<std::uint8_t>& bytes, const std::string& source,
                                                std::string& error) {
  fw::ReplayReadResult read = fw::ReadReplay(bytes.data(), bytes.size());
  if (!read.replay) {
    error = source + ": " + read.error;
    return std::nullopt;
  }
  if (!read.error.empty()) std::fprintf(stderr, "kestrumble: %s: %s; playing what is there\n", source.c_str(), read.error.c_str());
  return std::move(read.replay);
}

std::string ReplayRefusal(const fw::Replay& replay, const std::string& simulationDigest) {
  if (replay.header.simulation != simulationDigest)
    return "the replay was recorded by another version of the game (simulation " + replay.header.simulation +
           ", this one " + simulationDigest + ")";
  if (replay.header.scene.empty()) return "the replay names no scene";
  return {};
}

namespace {
// Joins the two loaders to one check. With no replay the loader's message passes through
// unchanged; with one, the message becomes the refusal, and an empty refusal lets the replay
// through. The result therefore holds a replay or a message, not both.
WatchableReplay Checked(std::optional<fw::Replay> replay, std::string error,
                        const std::optional<std::filesystem::path>& assets) {
  WatchableReplay w;
  if (replay) error = ReplayRefusal(*replay, SimulationDigest(FindAssetsDir(assets)));
  if (error.empty()) w.replay = std::move(replay);
  w.error = std::move(error);
  return w;
}
}  // namespace

WatchableReplay LoadWatchableReplay(const std::filesystem::path& file,
                                    const std::optional<std::filesystem::path>& assets) {
  std::string error;
  std::optional<fw::Replay> replay = LoadReplayForPlayback(file, error);
  return Checked(std::move(replay), std::move(error), assets);
}

WatchableReplay LoadWatchableReplay(const std::vector<std::uint8_t>& bytes, const std::string& source,
                                    const std::optional<std::filesystem::path>& assets) {
  std::string error;
  std::optional<fw::Replay> replay = LoadReplayForPlayback(bytes, source, error);
  return Checked(std::move(replay), std::move(error), assets);
}

// Keeps references to both arguments, so the replay and the world must outlive this object.
ReplayPlayback::ReplayPlayback(const fw::Replay& replay, GameWorld& world)
    : replay_(replay), world_(world), total_(replay.FrameCount()) {}

bool ReplayPlayback::Start(std::string& error) {
  fw::Engine& engine = world_.engine();
  const fw::ReplayHeader& h = replay_.header;
  world_.input().SetWindowSize(h.windowWidth, h.windowHeight);
  world_.inputSystem().AddSource(this);
  // Set before the world starts, so that frame numbers, also those in a divergence message, count
  // from where the recording did.
  engine.clock().SetFrameCount(h.startFrame);
  if (!world_.Start(error, h.loadedMidFrame)) return false;
  // The records before the first frame: the random source as the match found it.
  while (next_ < replay_.records.size() && replay_.records[next_].kind != fw::ReplayRecord::Kind::Frame) {
    const fw::ReplayRecord& r = replay_.records[next_++];
    // This comes after world_.Start(), so whatever loading the scene drew from the random source
    // is overwritten by the recorded state.
    if (r.kind == fw::ReplayRecord::Kind::Match) engine.random().SetState(r.random.data());
    if (r.kind == fw::ReplayRecord::Kind::Suspend) world_.SetWindowSuspended(r.on);
  }
  return true;
}

// One Frame record stands for `count` frames of equal length. With a count of 3, the first call
// reads the record and leaves 2 to play, the second leaves 1, and the third also collects the
// input, suspend and match records that follow. With a count of 1, a single call does both.
bool ReplayPlayback::Step() {
  if (finished()) return false;
  const auto& records = replay_.records;
  std::vector<const fw::ReplayRecord*> matches;
  if (leftInRun_ == 0) {
    // The next Frame record; the records after it up to the next one belong to its last frame.
    const fw::ReplayRecord& frame = records[next_++];
    runDt_ = frame.dt;
    leftInRun_ = frame.count;
  }
  if (leftInRun_ == 1) {
    for (; next_ < records.size() && records[next_].kind != fw::ReplayRecord::Kind::Frame; ++next_) {
      const fw::ReplayRecord& r = records[next_];
      switch (r.kind) {
        // Points into replay_.records instead of copying the event.
        case fw::ReplayRecord::Kind::Input: pending_.push_back(&r.input); break;
        // Applied before the frame runs, while matches wait until after it, because their scene
        // loads during the frame.
        case fw::ReplayRecord::Kind::Suspend: world_.SetWindowSuspended(r.on); break;
        case fw::ReplayRecord::Kind::Match: matches.push_back(&r); break;
        default: break;
      }
    }
  }
  --leftInRun_;
  // Taken before the frame runs, so a divergence names the frame just played and not the one after
  // it.
  const std::uint64_t frame = world_.engine().clock().frameCount();
  world_.Frame(runDt_);
  pending_.clear();  // applied by Poll; a suspended frame still polls
  ++played_;
  for (const fw::ReplayRecord* m : matches) {
    std::uint64_t state[4];
    world_.engine().random().State(state);
    // The recorder took this state when the match scene loaded, but it is compared at the end of
    // the frame. The two agree only if nothing draws from the random source in between.
    if (!std::equal(state, state + 4, m->random.begin())) {
      diverged_ = true;
      divergence_ = "the replay diverged at frame " + std::to_string(frame) +
                    " (a match began with another random state than recorded)";
      return false;
    }
  }
  return !finished();
}

// Inside a run the answer is the run's frame time. Between runs next_ already rests on the
// following Frame record, because Start() and Step() both stop there; past the last record the
// answer is 0.
double ReplayPlayback::nextFrameSeconds() const {
  if (leftInRun_ > 0) return runDt_;
  return next_ < replay_.records.size() ? replay_.records[next_].dt : 0.0;
}

// Applies the events in recorded order, then empties the list so that a second poll in the same
// frame does not apply them twice.
void ReplayPlayback::Poll(fw::Engine& engine, fw::InputState& state) {
  for (const fw::InputEvent* e : pending_) fw::ApplyInputEvent(*e, engine, world_.inputSystem(), state);
  pending_.clear();
}

}  // namespace app
