#include "app/replay_verifier.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "app/game_probe.h"
#include "app/assets_dir.h"
#include "app/game_world.h"
#include "app/replay_playback.h"
#include "app/sim_digest.h"
#include "framework/replay/replay_codec.h"
#include "framework/runtime/engine.h"

namespace app {
namespace {

using server::Verdict;

Verdict Refuse(std::string why) { return Verdict{Verdict::Kind::kRefused, std::move(why), {}}; }

// The score the game submitted at each game over: the stored score when the panel first shows.
class GameOverWatch : public fw::EngineObserver {
 public:
  struct Over {
    std::uint64_t frame = 0;
    int score = 0;
  };
  void OnSceneLoaded(fw::Engine&, const char*) override { showing_ = false; }
  void OnFrameEnd(fw::Engine& engine) override {
    const GameState s = ReadGameState(engine);
    if (s.gameOver && !showing_) overs.push_back({engine.clock().frameCount(), s.storedScore.value_or(0)});
    showing_ = s.gameOver;
  }
  std::vector<Over> overs;

 private:
  bool showing_ = false;
};

}  // namespace

std::string ImplausibleRun(const fw::Replay& replay, const ReplayVerifierLimits& limits) {
  for (const auto& [key, value] : replay.header.prefs)
    if (key == "_score" && value != 0) return "the run did not start from a score of 0";
  if (replay.records.empty() || replay.records.front().kind != fw::ReplayRecord::Kind::Match)
    return "the run does not begin with its match's seed";
  std::uint64_t frame = replay.header.startFrame;
  std::set<std::string> keysDown;
  std::set<int> pointersDown;
  for (const fw::ReplayRecord& r : replay.records) {
    if (r.kind == fw::ReplayRecord::Kind::Frame) {
      if (r.dt < limits.minFrameSeconds || r.dt > limits.maxFrameSeconds)
        return "a frame time out of bounds at frame " + std::to_string(frame) + " (" + std::to_string(r.dt) + " s)";
      frame += r.count;
      keysDown.clear();
      pointersDown.clear();
      continue;
    }
    if (r.kind != fw::ReplayRecord::Kind::Input) continue;
    // Two presses of one key or finger in one frame: input faster than the frame.
    const fw::InputEvent& e = r.input;
    const bool twice = (e.kind == fw::InputEvent::Kind::KeyDown && !keysDown.insert(e.text).second) ||
                       (e.kind == fw::InputEvent::Kind::PointerDown && !pointersDown.insert(e.id).second);
    if (twice) return "input faster than the frame at frame " + std::to_string(frame - 1);
  }
  return {};
}

std::string RunContent(const fw::Replay& replay, std::uint64_t lastFrame) {
  // The records in their canonical byte form, uncompressed, up to the frame
  // that settled the score: a file deflated anew, with another header, or
  // with frames added after its game over, still names the same run.
  // Format 1's bytes: the digests of runs already on a board were taken of that form.
  fw::ReplayEncoder encoder(1);
  std::uint64_t frame = replay.header.startFrame;
  for (const fw::ReplayRecord& r : replay.records) {
    if (r.kind == fw::ReplayRecord::Kind::Frame) {
      if (frame >= lastFrame) break;
      fw::ReplayRecord upTo = r;
      upTo.count = std::min(r.count, lastFrame - frame);
      encoder.Record(upTo);
      frame += upTo.count;
      if (upTo.count < r.count) break;  // what follows belongs to later frames
      continue;
    }
    if (r.kind != fw::ReplayRecord::Kind::End) encoder.Record(r);
  }
  encoder.FlushRun();
  const auto& bytes = encoder.bytes();
  return std::string(bytes.begin(), bytes.end());
}

GameReplayVerifier::GameReplayVerifier(std::filesystem::path assetsDir, ReplayVerifierLimits limits)
    : assetsDir_(std::move(assetsDir)), limits_(limits), digest_(SimulationDigest(assetsDir_)) {}

Verdict GameReplayVerifier::Verify(std::string_view bytes, const server::ScoreClaim& claim) {
  fw::ReplayReadResult read =
      fw::ReadReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), limits_.bytes);
  if (read.tooLarge) return Verdict{Verdict::Kind::kTooLarge, "too long: " + read.error, {}};
  if (!read.replay) return Refuse("malformed replay: " + read.error);
  if (read.replay->header.simulation != digest_)
    return Refuse("unknown simulation version " + read.replay->header.simulation + ": update the game");
  if (!read.replay->complete) return Refuse("malformed replay: " + read.error);
  const fw::Replay& replay = *read.replay;
  if (const double s = replay.Seconds(); s > limits_.maxGameSeconds)
    return Verdict{Verdict::Kind::kTooLarge, "too long: " + std::to_string(static_cast<long long>(s)) +
                                                 " s of play (at most " +
                                                 std::to_string(static_cast<long long>(limits_.maxGameSeconds)) + ")", {}};
  if (std::string why = ImplausibleRun(replay, limits_); !why.empty()) return Refuse("implausible run: " + why);

  Options options;
  options.headless = true;
  options.assetsDir = assetsDir_;
  options.offline = true;
  GameWorld world(options, true, nullptr, &replay);
  world.log().SetEchoToStderr(false);
  GameOverWatch watch;
  world.engine().AddObserver(&watch);
  ReplayPlayback playback(replay, world);
  std::string error;
  if (!playback.Start(error)) {
    world.WaitForServices();
    world.engine().RemoveObserver(&watch);
    return Refuse("the replay could not start: " + error);
  }
  while (playback.Step()) {
  }
  // The world's private board may still be answering its login: its answer
  // must land before the world (and the queue it lands in) goes away.
  world.WaitForServices();
  world.engine().RemoveObserver(&watch);
  if (playback.divergence()) return Refuse("mismatch: " + *playback.divergence());
  if (watch.overs.empty()) return Refuse("the replay ends before its game over");
  const GameOverWatch::Over& last = watch.overs.back();
  if (last.score != claim.value)
    return Refuse("mismatch at frame " + std::to_string(last.frame) + ": the replay scores " +
                  std::to_string(last.score) + ", not " + std::to_string(claim.value));
  return Verdict{Verdict::Kind::kVerified, {}, RunContent(replay, last.frame)};
}

}  // namespace app

namespace server {

std::unique_ptr<ScoreVerifier> CreateGameScoreVerifier() {
  return std::make_unique<app::GameReplayVerifier>(app::FindAssetsDir(std::nullopt));
}

}  // namespace server
