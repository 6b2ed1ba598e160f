#include "app/game_world.h"

#include <algorithm>

#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "app/assets_dir.h"
#include "app/autopilot.h"
#include "app/leaderboard_client_factory.h"
#include "app/replay_recorder.h"
#include "app/replay_verifier.h"
#include "app/sim_digest.h"
#include "framework/replay/replay.h"
#include "framework/animation/register_animation_components.h"
#include "framework/input/camera.h"
#include "framework/audio/register_audio_components.h"
#include "framework/device/data_folder.h"
#include "framework/device/system_language.h"
#include "framework/graphics/register_graphics_components.h"
#include "framework/input/register_input_components.h"
#include "framework/physics/register_physics_components.h"
#include "framework/platform/openal/create_audio_backend.h"
#include "framework/platform/sdl/font_library.h"
#include "framework/services/house_ads_config.h"
#include "framework/services/leaderboard_async_client.h"
#include "framework/ui/register_ui_components.h"
#include "localisation/language_table.h"
#include "localisation/register_localisation.h"
#include "match_core/register_match_core.h"
#include "match_flow/house_ads_texts.h"
#include "match_flow/register_ads.h"
#include "match_flow/register_match_flow.h"
#include "player/register_player.h"

#ifndef KESTRUMBLE_AD_GAME_ID
#define KESTRUMBLE_AD_GAME_ID "4816203"
#endif
#ifndef KESTRUMBLE_ASSETS_DIR
#define KESTRUMBLE_ASSETS_DIR ""
#endif

namespace app {
namespace {

std::uint64_t SeedFrom(const Options& o) {
  if (o.seedGiven) return o.seed;
  return static_cast<std::uint64_t>(::getpid()) ^ static_cast<std::uint64_t>(time(nullptr)) * 0x9E3779B97F4A7C15ull;
}

fw::SystemLanguage LanguageFrom(const Options& o, const fw::Replay* playback, fw::DebugLog& log) {
  if (playback) {
    if (auto parsed = fw::ParseLanguage(playback->header.language)) return *parsed;
  }
  if (o.language) {
    if (auto parsed = fw::ParseLanguage(*o.language)) return *parsed;
    log.Write("unknown --language '" + *o.language + "'; using the system's");
  }
  return fw::LanguageFromEnvironment();
}

// The player's data folder, or an empty path with the reason when it cannot be
// made (a read-only or full disk, a file in the way): the game must still play.
std::filesystem::path DataFolderOrNone(const Options& o, const fw::Replay* playback, std::string& error) {
  if (playback) {
    error = "playing a replay";
    return {};
  }
  try {
    return fw::DataFolder(o.dataDir);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
}

}  // namespace

// The stored integers the simulation reads when a match begins; a replay starts from them.
constexpr const char* kReplayedPrefs[] = {"_score", "_credits", "_creditoInicial", "kestrumble.muteMusic",
                                          "kestrumble.muteSounds"};

GameWorld::GameWorld(const Options& options, bool headless,
                     std::unique_ptr<fw::LeaderboardTransport> leaderboardTransport, const fw::Replay* playback)
    : GameWorld(options, headless, fw::PreferenceDisk::Real(), std::move(leaderboardTransport), playback) {}

GameWorld::GameWorld(const Options& options, bool headless, fw::PreferenceDisk disk,
                     std::unique_ptr<fw::LeaderboardTransport> leaderboardTransport, const fw::Replay* playback)
    : options_(options),
      headless_(headless),
      assetsDir_(FindAssetsDir(options.assetsDir)),
      dataDir_(DataFolderOrNone(options, playback, dataFolderError_)),
      random_(SeedFrom(options)),
      inputSystem_(input_),
      animationLibrary_(assetsDir_, log_),
      animations_(animationLibrary_),
      enginePtr_(std::make_unique<fw::Engine>(log_)),
      engine_(*enginePtr_) {
  playingBack_ = playback != nullptr;
  if (playback) options_.scene = playback->header.scene;
  log_.SetEchoToStderr(true);
  const bool saving = !dataDir_.empty();
  if (saving) {
    log_.OpenFile(dataDir_ / "debug.log");
    prefs_ = std::make_unique<fw::PreferenceStore>(dataDir_ / "prefs.json", log_, std::move(disk));
  } else if (playback) {
    prefs_ = fw::PreferenceStore::InMemory(log_);
    for (const auto& [key, value] : playback->header.prefs) prefs_->SetInt(key, value);
  } else {
    log_.Write(dataFolderError_ + "; the game keeps playing from memory and saves nothing this run");
    prefs_ = fw::PreferenceStore::InMemory(log_);
  }
  const fw::SystemLanguage language = LanguageFrom(options_, playback, log_);
  if (playback) {
    // The device as the run saw it. Its identifier (the player's leaderboard
    // login) is not the simulation's business and never goes into a replay:
    // a playback logs in to its private board under one of its own.
    const bool reachable = playback->header.networkReachable;
    device_ = std::make_unique<fw::DeviceInfo>(
        language, "replay-playback", !reachable, [reachable] { return reachable; },
        [] { return std::chrono::steady_clock::now(); });
  } else {
    // Without a folder the id may only be derived, never kept: /dev/null/ can hold no file.
    device_ = std::make_unique<fw::DeviceInfo>(
        language, fw::DeviceIdentifier(saving ? dataDir_ : std::filesystem::path("/dev/null")), options_.offline);
  }
  audio_ = fw::CreateAudioBackend(headless_, log_);

  std::string endpoint = options_.leaderboard;
  // A replay's scores stay out of every real board.
  if (playback) endpoint = "embedded::memory:";
  if (endpoint == "embedded") {
    endpoint = saving ? "embedded:" + (dataDir_ / "leaderboard.sqlite3").string() : "embedded::memory:";
  }
  // The game's own board takes only scores the game can play again: each is
  // verified on the board's worker thread, off the frame.
  std::shared_ptr<server::ScoreVerifier> verifier;
  if (!playback && endpoint.rfind("embedded", 0) == 0) {
    auto gameVerifier = std::make_shared<GameReplayVerifier>(assetsDir_);
    simulationDigest_ = gameVerifier->simulationDigest();  // the same files: read them once
    verifier = std::move(gameVerifier);
  }
  leaderboard_ = leaderboardTransport
                     ? std::make_unique<fw::AsyncLeaderboardClient>(std::move(leaderboardTransport), engine_.mainThread())
                     : fw::CreateLeaderboardClient(endpoint, engine_.mainThread(), std::chrono::seconds(10), verifier);

  fw::RegisterAudioComponents(registry_);
  fw::RegisterAnimationComponents(registry_);
  fw::RegisterGraphicsComponents(registry_);
  fw::RegisterUiComponents(registry_);
  fw::RegisterInputComponents(registry_);
  fw::RegisterPhysicsComponents(registry_);
  RegisterMatchCore(registry_);
  RegisterPlayer(registry_);
  RegisterMatchFlow(registry_);
  RegisterAds(registry_);
  RegisterLocalisation(registry_);

  loader_ = std::make_unique<fw::SceneLoader>(engine_, registry_, assetsDir_);
  // The language is fixed for the run: of each wording only its own and the
  // English one (every label's fallback) are built, not all 26.
  loader_->SetDataFieldFilter([own = WordingFieldFor(language)](std::string_view field) {
    return field == own || field == "English_" || !IsWordingField(field);
  });
  loader_->SetVariable("AD_GAME_ID", KESTRUMBLE_AD_GAME_ID);
  // A misspelt font would silently draw in the fallback faces: the scene is refused instead.
  std::set<std::string, std::less<>> fonts{std::string(fw::FontLibrary::kPlain)};
  for (std::string_view name : fw::FontLibrary::kAssets) fonts.emplace(name);
  loader_->SetFontAssets(std::move(fonts));
  loader_->AddScene("Menu", "menu.json");
  loader_->AddScene("Juego", "juego.json");

  std::string adError;
  auto adConfig = fw::LoadHouseAdsConfig(assetsDir_ / "ads" / "placements.json", adError);
  if (!adConfig) {
    log_.Write(adError + "; the house ads have no placements");
    adConfig = fw::HouseAdsConfig{};
  }
  ads_ = std::make_unique<fw::HouseAdsService>(engine_, std::move(*adConfig));
  // The wordings table is parsed once, here, and the scenes' labels take theirs from the same copy.
  std::string wordingsError;
  const nlohmann::json* wordings = loader_->DataFile("wordings.json", wordingsError);
  if (!wordings) log_.Write("house ads: " + wordingsError + "; texts in English");
  adOverlay_ = std::make_unique<fw::HouseAdsOverlay>(
      *ads_, wordings ? fw::HouseAdsTexts::FromWordings(*wordings, WordingFieldFor(language)) : fw::HouseAdsTexts{});

  engine_.SetPrefs(prefs_.get());
  engine_.SetDevice(device_.get());
  engine_.SetRandom(&random_);
  engine_.SetAudio(audio_.get());
  engine_.SetPhysics(&physics_);
  engine_.SetInput(&input_);
  engine_.SetLeaderboard(leaderboard_.get());
  engine_.SetAds(ads_.get());
  engine_.SetSceneBuilder(loader_.get());
  // Frame order: input first, then (after the ticks) animation, drawing, the ad overlay on top.
  engine_.AddSystem(&inputSystem_);
  engine_.AddSystem(&presenter_);  // steps the animations, then draws
  engine_.AddSystem(&silencer_);
  engine_.AddSystem(&voicePreloader_);  // voices and clips ready before play
  presenter_.SetAnimations(&animations_);
  presenter_.SetWorldView([] { return fw::Camera::MainView(); });
  presenter_.AddOverlay([this](fw::DrawList& list) { adOverlay_->Draw(list); });
  // The video covers the scene, so its skip and close buttons get the fingers and the script's clicks first.
  inputSystem_.SetClickSound([this] { PlayClick(); });
  inputSystem_.SetOverlay([this](std::string_view path) { return adOverlay_->PressButton(path); },
                          [this](float x, float y) { return adOverlay_->OnPointerPress(x, y); });

  if (!playback) {
    auto header = [this] {
      fw::ReplayHeader h;
      h.simulation = simulationDigest();
      h.scene = ReplayRecorder::kMatchScene;
      h.language = std::string(fw::LanguageName(device_->systemLanguage()));
      h.networkReachable = device_->InternetReachable();
      h.windowWidth = input_.viewport().windowWidth();
      h.windowHeight = input_.viewport().windowHeight();
      for (const char* key : kReplayedPrefs) h.prefs.emplace_back(key, prefs_->GetInt(key));
      return h;
    };
    const std::filesystem::path folder = dataDir_.empty() ? std::filesystem::path() : dataDir_ / "replays";
    recorder_ = std::make_unique<ReplayRecorder>(random_, log_, header, folder,
                                                 options_.recordFile.value_or(std::filesystem::path()));
    engine_.AddObserver(recorder_.get());
    input_.SetTap(recorder_.get());
    // A score goes out with the run that made it: the server may play it again before storing it.
    leaderboard_->SetReplaySource([this] { return recorder_->Snapshot(); });
  }
}

GameWorld::~GameWorld() {
  // A leaderboard answer still in flight is handed to the engine's main-thread
  // queue when it arrives: it must arrive before the engine and its queue go.
  WaitForServices();
  if (recorder_) {
    engine_.RemoveObserver(recorder_.get());
    input_.SetTap(nullptr);
    recorder_->EndRun();
  }
  // Tear the scene down while every service its behaviours call is still there.
  enginePtr_.reset();
  if (prefs_) prefs_->Flush();
}

void GameWorld::AcceptReplaysToWatch() {
  leaderboard_->SetReplayViewer([this](std::vector<std::uint8_t> replay) { replayToWatch_ = std::move(replay); });
}

void GameWorld::WatchBoardReplay(const std::string& replayId) {
  leaderboard_->FetchReplay(
      replayId, [client = leaderboard_.get()](const std::vector<std::uint8_t>& replay) { client->ShowReplay(replay); },
      [this](const fw::LeaderboardError& e) { log_.Write("the board's replay cannot be watched: " + e.Report()); });
}

void GameWorld::SetRenderer(fw::Renderer* renderer) { presenter_.SetRenderer(renderer); }

void GameWorld::WaitForServices() {
  // Asked before every headless frame, and nearly always idle: no clock read then.
  if (leaderboard_->Idle()) return;
  // Longer than the client's own request timeout, so a stuck service ends in its error handler first.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!leaderboard_->Idle() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool GameWorld::Start(std::string& error, bool loadAtFrameEnd) {
  if (options_.inputScript) {
    script_ = fw::InputScript::Load(*options_.inputScript, error);
    if (!script_) return false;
    script_->Bind(inputSystem_);
    inputSystem_.AddSource(&*script_);
  }
  if (options_.bot)
    autopilot_ = std::make_unique<Autopilot>(options_.botSkill, options_.seed + 1,
                                             options_.botFinger ? Autopilot::Hand::Finger : Autopilot::Hand::Stick);
  if (!engine_.IsSceneRegistered(options_.scene)) {
    error = "unknown scene '" + options_.scene + "' (the game has Menu and Juego)";
    return false;
  }
  if (loadAtFrameEnd) {
    // As a button's scene change does: at the end of a frame that plays no time.
    engine_.LoadScene(options_.scene);
    engine_.Frame(0.0);
    if (engine_.activeSceneName() != options_.scene) {
      error = "the scene '" + options_.scene + "' could not be loaded (see the log above)";
      return false;
    }
  } else if (!engine_.LoadSceneNow(options_.scene)) {
    error = "the scene '" + options_.scene + "' could not be loaded (see the log above)";
    return false;
  }
  ApplyMuteSettings();
  started_ = true;
  return true;
}

void GameWorld::UseAudioBackend(std::unique_ptr<fw::AudioBackend> audio) {
  audio_ = std::move(audio);
  clickVoice_ = fw::kNoVoice;
  engine_.SetAudio(audio_.get());
}

// One voice for every button: a quick second click restarts the tick.
void GameWorld::PlayClick() {
  if (clickVoice_ == fw::kNoVoice) {
    clickVoice_ = audio_->CreateVoice(fw::AudioGroup::kSounds);
    audio_->SetClip(clickVoice_, "click");
  }
  audio_->Play(clickVoice_, false);
}

const std::string& GameWorld::simulationDigest() const {
  if (simulationDigest_.empty()) simulationDigest_ = SimulationDigest(assetsDir_);
  return simulationDigest_;
}

void GameWorld::ApplyMuteSettings() {
  audio_->SetGroupMuted(fw::AudioGroup::kMusic, prefs_->GetInt("kestrumble.muteMusic") != 0);
  audio_->SetGroupMuted(fw::AudioGroup::kSounds, prefs_->GetInt("kestrumble.muteSounds") != 0);
}

void GameWorld::Frame(double realSeconds) {
  // Every live runner's frame comes through here, before the recorder sees
  // it; a replay's frames are played exactly as they were recorded.
  if (!playingBack_) realSeconds = std::max(realSeconds, fw::Clock::kMinFrameSeconds);
  if (recorder_) {
    recorder_->BeginFrame(realSeconds);
    recorder_->SetSuspended(windowSuspended_);
  }
  if (autopilot_ && !engine_.suspended()) autopilot_->Update(engine_, input_);
  adOverlay_->Advance(realSeconds);  // the video counts real time: it runs while the scene is suspended
  adOverlay_->UpdateSound(*audio_);
  engine_.SetSuspended(adOverlay_->covering() || windowSuspended_);
  engine_.Frame(realSeconds);
  audio_->Update(realSeconds);
  // Nothing here waits for the preference store: its writer thread puts each
  // change on disk within moments, off the frame (see file_preference_backend.h).
}

}  // namespace app
