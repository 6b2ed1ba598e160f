// The house-ads provider: initialisation, the readiness cycle of the rewarded
// placement, the video's outcomes and how notifications reach listeners.
#include <gtest/gtest.h>

#include <thread>

#include "ads_world.h"

namespace ads_test {
namespace {

// The four numbers are the seconds to load, to reload after a show, of the video's length and
// until skip is offered. The tests' steps are built on them: 0.5 s to initialise, 1 s to load, 4 s
// to reload, 6 s of video, skip after 2 s. The banner's zeros make it ready as soon as the service
// is initialised.
fw::HouseAdsConfig QuickConfig() {
  fw::HouseAdsConfig c;
  c.initSeconds = 0.5;
  c.placements.push_back({"Rewarded", fw::PlacementKind::Rewarded, 1.0, 4.0, 6.0, 2.0});
  c.placements.push_back({"Banner", fw::PlacementKind::Banner, 0.0, 0.0, 0.0, 0.0});
  return c;
}

class HouseAdsServiceTest : public ::testing::Test {
 protected:
  HouseAdsServiceTest() : world(KESTRUMBLE_SOURCE_DIR "/assets", QuickConfig()) { world.service.AddListener(listener); }
  // The service on its own, without frames: Advance then drain, as a frame would.
  void Step(double seconds) {
    // Advance() moves the service's time but only queues its notifications on the engine's
    // main-thread queue. Without the drain the listener would hear nothing. Step(0.0) therefore
    // delivers what is waiting without letting time pass.
    world.service.Advance(seconds);
    world.engine.mainThread().Drain();
  }
  // Walks through the two waits of QuickConfig(), 0.5 s to initialise and 1 s to load, and leaves
  // the rewarded placement ready.
  void Initialise() {
    world.service.Initialize(kGameId, false);
    Step(0.5);
    Step(1.0);
    ASSERT_TRUE(world.service.IsReady("Rewarded"));
  }
  AdsWorld world;
  RecordingListener listener;
};

// The whole life of a rewarded placement, as a player meets it.
TEST_F(HouseAdsServiceTest, ReadinessCycleFromInitialisationThroughAShowAndTheReload) {
  auto& ads = world.service;
  ads.Initialize(kGameId, false);
  EXPECT_FALSE(ads.IsInitialized());  // completes a moment later, never inside the call
  Step(0.3);
  EXPECT_FALSE(ads.IsInitialized());
  Step(0.2);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsReady("Rewarded"));  // initialised, still loading
  // 0.99 s and then 0.01 s test both sides of the 1 s load time: not ready just before it, ready
  // on reaching it.
  Step(0.99);
  EXPECT_FALSE(ads.IsReady("Rewarded"));
  Step(0.01);
  EXPECT_TRUE(ads.IsReady("Rewarded"));
  EXPECT_EQ(listener.Count("ready:Rewarded"), 1);

  ads.Show("Rewarded");
  EXPECT_TRUE(world.engine.suspended());
  EXPECT_FALSE(ads.IsReady("Rewarded"));  // used up while it plays
  // Exactly the video's length, after which close is accepted.
  Step(6.0);
  ASSERT_TRUE(ads.PressClose());
  EXPECT_FALSE(world.engine.suspended());
  EXPECT_FALSE(ads.IsReady("Rewarded"));
  // The 4 s reload counts from the close and not from the start of the show, since the 6 s of
  // video have already passed without making the placement ready.
  Step(3.9);
  EXPECT_FALSE(ads.IsReady("Rewarded"));
  Step(0.1);
  EXPECT_TRUE(ads.IsReady("Rewarded"));
  // The complete list is compared, so an extra, missing or misplaced notification fails the test.
  // The banner comes first because it has no load time.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"ready:Banner", "ready:Rewarded", "started:Rewarded",
                                                       "finished:Rewarded:finished", "ready:Rewarded"}));
}

TEST_F(HouseAdsServiceTest, RefusesAGameIdThatIsNotSevenDecimalDigits) {
  // These cover an empty id, a wrong length, a letter, spaces at either end, a sign, a digit
  // outside ASCII and a variable left unexpanded.
  for (const char* bad : {"", "123456", "12345678", "12a4567", " 1234567", "1234567 ", "-123456",
                          "\xEF\xBC\x91\x32\x33\x34\x35\x36\x37" /* fullwidth 1 */, "${AD_GAME_ID}"}) {
    SCOPED_TRACE(bad);
    // The cases share one service and one listener, so the list is emptied to show that each
    // refusal reports exactly one error.
    listener.events.clear();
    world.service.Initialize(bad, false);
    // 30 s is far more than the 1.5 s a good id needs to become ready, so a refusal cannot be
    // mistaken for a slow start.
    Step(30.0);
    EXPECT_FALSE(world.service.IsInitialized());
    EXPECT_FALSE(world.service.IsReady("Rewarded"));
    EXPECT_EQ(listener.events, std::vector<std::string>{"error"});
  }
  // A refusal leaves the service free to take a good identifier later.
  world.service.Initialize(kGameId, true);
  Step(0.5);
  EXPECT_TRUE(world.service.IsInitialized());
  EXPECT_TRUE(world.service.testMode());
}

TEST_F(HouseAdsServiceTest, InitialisingAgainChangesNothing) {
  Initialise();
  listener.events.clear();
  world.service.Initialize(kGameId, false);
  // The single error expected below comes from this call; repeating the id already in use reports
  // nothing.
  world.service.Initialize("7654321", false);  // another identifier is reported, not taken
  Step(0.0);
  EXPECT_EQ(listener.events, std::vector<std::string>{"error"});
  EXPECT_EQ(world.service.gameId(), kGameId);
  EXPECT_TRUE(world.service.IsReady("Rewarded"));
}

TEST_F(HouseAdsServiceTest, SkipIsOfferedOnlyAfterAFewSecondsAndCloseOnlyAtTheEnd) {
  Initialise();
  world.service.Show("Rewarded");
  EXPECT_FALSE(world.service.PressSkip());
  EXPECT_FALSE(world.service.PressClose());
  // The two steps add up to the 2 s after which skip is offered, checked just before and on
  // reaching it.
  Step(1.99);
  EXPECT_FALSE(world.service.PressSkip());
  Step(0.01);
  // Close has to be tried before skip, because a successful skip ends the video and there would be
  // nothing left to close.
  EXPECT_FALSE(world.service.PressClose());
  EXPECT_TRUE(world.service.PressSkip());
  EXPECT_EQ(world.service.video(), nullptr);
  EXPECT_FALSE(world.engine.suspended());
  Step(0.0);
  EXPECT_EQ(listener.Count("finished:Rewarded:skipped"), 1);
  // Once played through, skip is gone and close ends it.
  Step(4.0);
  world.service.Show("Rewarded");
  // The full 6 s are also past the 2 s mark, so the refusal of skip comes from the video having
  // ended.
  Step(6.0);
  EXPECT_FALSE(world.service.PressSkip());
  EXPECT_TRUE(world.service.PressClose());
}

TEST_F(HouseAdsServiceTest, AShowThatCannotHappenFailsWithAnErrorAndLeavesTheSceneRunning) {
  struct Case {
    const char* name;
    bool initialise;
    bool videoPlaying;
    const char* placement;
  };
  // Each case builds its own world, so a video or an initialisation from one case cannot affect
  // the next.
  for (const Case& c :
       {Case{"unknown placement", true, false, "Nope"}, Case{"banner placement", true, false, "Banner"},
        Case{"not initialised", false, false, "Rewarded"}, Case{"another video playing", true, true, "Rewarded"}}) {
    SCOPED_TRACE(c.name);
    AdsWorld w(KESTRUMBLE_SOURCE_DIR "/assets", QuickConfig());
    RecordingListener l;
    w.service.AddListener(l);
    if (c.initialise) {
      w.service.Initialize(kGameId, false);
      // Step() works on the fixture's world, so this local one is advanced by hand through the 0.5
      // s initialisation and the 1 s load.
      w.service.Advance(0.5);
      w.service.Advance(1.0);
    }
    if (c.videoPlaying) w.service.Show("Rewarded");
    // Delivers and then discards the notifications of the setup, such as "ready" and "started", so
    // the list holds just what the failing Show() causes.
    w.engine.mainThread().Drain();
    l.events.clear();
    w.service.Show(c.placement);
    w.engine.mainThread().Drain();
    EXPECT_EQ(l.events, (std::vector<std::string>{"error", std::string("finished:") + c.placement + ":failed"}));
    // In the last case the engine stays suspended, because a refused second show must not end the
    // suspension of the video already playing.
    EXPECT_EQ(w.engine.suspended(), c.videoPlaying);  // only the first video suspends
  }
}

TEST_F(HouseAdsServiceTest, ARewardedPlacementStillLoadingFails) {
  world.service.Initialize(kGameId, false);
  // Covers the initialisation but none of the 1 s load, so the service is up while the placement
  // is not ready.
  Step(0.5);
  listener.events.clear();
  world.service.Show("Rewarded");
  Step(0.0);
  EXPECT_EQ(listener.Count("finished:Rewarded:failed"), 1);
  EXPECT_FALSE(world.engine.suspended());
}

TEST_F(HouseAdsServiceTest, NotificationsArriveOnlyFromTheMainThreadQueue) {
  const auto mainThread = std::this_thread::get_id();
  // Notes the thread a notification arrives on, then passes it to the base class so the event is
  // still recorded.
  struct ThreadCheck : RecordingListener {
    std::thread::id seen;
    void OnAdsReady(const std::string& id) override {
      seen = std::this_thread::get_id();
      RecordingListener::OnAdsReady(id);
    }
  } checker;
  world.service.AddListener(checker);
  // A refused id followed by a good one, the two Advance() calls and a failing show together queue
  // five notifications. The drain has to deliver them in the order they were caused.
  world.service.Initialize("bad", false);
  world.service.Initialize(kGameId, false);
  world.service.Advance(0.5);
  world.service.Advance(1.0);
  world.service.Show("Nope");
  EXPECT_TRUE(checker.events.empty());  // nothing from inside the calls
  world.engine.mainThread().Drain();
  EXPECT_EQ(checker.events,
            (std::vector<std::string>{"error", "ready:Banner", "ready:Rewarded", "error", "finished:Nope:failed"}));
  EXPECT_EQ(checker.seen, mainThread);
  // The checker is local and dies before the fixture's service, which would otherwise keep a
  // listener that no longer exists.
  world.service.RemoveListener(checker);
}

TEST_F(HouseAdsServiceTest, ListenersAreASet) {
  RecordingListener other;
  auto& ads = world.service;
  ads.AddListener(listener);  // a second time: still one delivery
  ads.AddListener(other);
  // The fixture's listener, added twice, counts once; the other makes two.
  EXPECT_EQ(ads.listeners().size(), 2u);
  ads.Show("Nope");
  Step(0.0);
  EXPECT_EQ(listener.Count("finished"), 1);
  EXPECT_EQ(other.Count("finished"), 1);

  // Removal stops delivery at once, also of what was already queued.
  ads.Show("Nope");
  // Removed between the queueing and the drain, so who receives a notification is decided when it
  // is delivered and not when it is queued.
  ads.RemoveListener(other);
  Step(0.0);
  EXPECT_EQ(listener.Count("finished"), 2);
  EXPECT_EQ(other.Count("finished"), 1);
}

TEST(HouseAdsListenerSet, AServiceGoneBeforeTheDrainDeliversNothing) {
  AdsWorld world(KESTRUMBLE_SOURCE_DIR "/assets", QuickConfig());
  RecordingListener listener;
  auto extra = std::make_unique<fw::HouseAdsService>(world.engine, QuickConfig());
  extra->AddListener(listener);
  extra->Show("Nope");
  // The queue belongs to the engine and outlives this service, so the failure of "Nope" is still
  // waiting there when its sender is gone.
  extra.reset();
  world.engine.mainThread().Drain();
  EXPECT_TRUE(listener.events.empty());
}

TEST(HouseAdsServiceLifetime, TheGameCanShutDownInTheMiddleOfAVideo) {
  // The engine goes first, with a listening AdsManager and a video on
  // screen; then the service. Nothing may reach a dead object on the way.
  auto world = std::make_unique<AdsWorld>();
  world->Load(MatchSceneText());
  world->Frame();
  ASSERT_TRUE(world->RunUntilReady());
  world->Get<AdsManager>("Ads").ShowRewardedVideo();
  world->Frame();
  ASSERT_NE(world->service.video(), nullptr);
  // The service is kept past the whole world, the engine with it.
  const std::unique_ptr<fw::HouseAdsService> service = std::move(world->servicePtr);
  world.reset();
  EXPECT_EQ(service->listeners().size(), 0u);  // the copy unregistered as it was destroyed
}

TEST(HouseAdsConfig, TheShippedFileHasTheRewardedVideoAndTheBanner) {
  const fw::HouseAdsConfig config = ShippedConfig();
  const fw::HousePlacement* video = config.Find("Interstitial_Android");
  const fw::HousePlacement* banner = config.Find("Banner_Android");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(video->kind, fw::PlacementKind::Rewarded);
  EXPECT_EQ(banner->kind, fw::PlacementKind::Banner);
  EXPECT_GT(config.initSeconds, 0.0);
  EXPECT_GT(video->reloadSeconds, 0.0);
  // The times are checked as relations and not as exact values, so they can be tuned in the file
  // as long as skip comes before the end.
  EXPECT_LT(video->skipAfterSeconds, video->lengthSeconds);
}

TEST(HouseAdsConfig, BadDataIsRefusedWithAMessageNamingIt) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  // Each row is well-formed JSON with one thing wrong and the fragment its message must contain. A
  // misspelt key is refused, not ignored, and a placement is named by its id or, lacking one, by
  // its index.
  for (const Case& c : {
           Case{R"([])", "JSON object"},
           Case{R"({"initSeconds": 1})", "\"placements\""},
           Case{R"({"placements": [], "initSecs": 1})", "initSecs"},
           Case{R"({"placements": [], "initSeconds": -1})", "initSeconds"},
           Case{R"({"placements": [{"kind": "banner"}]})", "placement 0"},
           Case{R"({"placements": [{"id": "A", "kind": "video"}]})", "'A'"},
           Case{R"({"placements": [{"id": "A", "kind": "banner", "loadSecond": 1}]})", "loadSecond"},
           Case{R"({"placements": [{"id": "A", "kind": "rewarded", "lengthSeconds": 0}]})", "lengthSeconds"},
           Case{R"({"placements": [{"id": "A", "kind": "rewarded", "lengthSeconds": 3, "skipAfterSeconds": 4}]})",
                "skipAfterSeconds"},
           Case{R"({"placements": [{"id": "A", "kind": "banner"}, {"id": "A", "kind": "banner"}]})", "twice"},
       }) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(fw::ParseHouseAdsConfig(nlohmann::json::parse(c.json), error).has_value());
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  std::string error;
  // A file that cannot be read is reported through the same error string, with its path.
  EXPECT_FALSE(fw::LoadHouseAdsConfig("/nonexistent/placements.json", error).has_value());
  EXPECT_NE(error.find("/nonexistent/placements.json"), std::string::npos);
}

}  // namespace
}  // namespace ads_test
