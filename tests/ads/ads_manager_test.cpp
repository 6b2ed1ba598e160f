// AdsManager on the real scene parts: credits for every end of a show, the
// not-ready notice and its timers, listeners and copies.
#include <gtest/gtest.h>

#include <functional>

#include "ads_world.h"

namespace ads_test {
namespace {

constexpr std::string_view kRewarded = "Interstitial_Android";

class AdsManagerTest : public ::testing::Test {
 protected:
  void LoadMatch() {
    world.Load(MatchSceneText());
    world.Frame();  // first ticks: the starting credit, registration, initialisation
  }
  /// A service that refuses the identifier never gets a video ready.
  void LoadMatchWithNoVideo() {
    world.loader.SetVariable("AD_GAME_ID", "refused");
    LoadMatch();
  }
  AdsManager& Ads() { return world.Get<AdsManager>("Ads"); }
  /// The player presses the watch-a-video button.
  void PressWatchVideo() { Ads().ShowRewardedVideo(); }
  AdsWorld world;
};

// How a show ends, from the player's side: close at the end, skip, or a
// show that cannot happen at all (the service reports it failed).
TEST_F(AdsManagerTest, EveryEndOfAShowEarnsExactlyOneCredit) {
  struct Case {
    const char* name;
    std::function<void(AdsWorld&, AdsManager&)> show;
  };
  const Case cases[] = {
      {"finished",
       [](AdsWorld& w, AdsManager& ads) {
         ads.ShowRewardedVideo();
         ASSERT_TRUE(w.engine.suspended());
         w.Run(12.0);
         ASSERT_TRUE(w.overlay.PressButton("AdVideo/Close"));
       }},
      {"skipped",
       [](AdsWorld& w, AdsManager& ads) {
         ads.ShowRewardedVideo();
         ASSERT_TRUE(w.engine.suspended());
         w.Run(4.5);
         ASSERT_TRUE(w.overlay.PressButton("AdVideo/Skip"));
       }},
      {"failed", [](AdsWorld& w, AdsManager&) { w.service.Show("Banner_Android"); }},  // not rewarded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w;
    w.Load(MatchSceneText());
    w.Frame();
    ASSERT_EQ(w.Credits(), 1);  // the starting credit
    ASSERT_TRUE(w.RunUntilReady());
    c.show(w, w.Get<AdsManager>("Ads"));
    EXPECT_EQ(w.Credits(), 1);  // nothing is delivered from inside the calls
    w.Frame();                  // the next frame's queue delivers show-finished
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_EQ(w.Credits(), 2);
    EXPECT_EQ(w.prefs->GetInt("_creditoInicial"), 1);
    w.Run(1.0);
    EXPECT_EQ(w.Credits(), 2);
  }
}

TEST_F(AdsManagerTest, TheSceneDoesNotRunWhileTheVideoShows) {
  LoadMatch();
  ASSERT_TRUE(world.RunUntilReady());
  PressWatchVideo();
  const double sceneTime = world.engine.clock().time();
  world.Run(3.0);
  EXPECT_EQ(world.engine.clock().time(), sceneTime);
  world.Run(2.0);
  ASSERT_TRUE(world.overlay.PressButton("AdVideo/Skip"));
  world.Run(0.1);
  EXPECT_GT(world.engine.clock().time(), sceneTime);
}

TEST_F(AdsManagerTest, PressingIniciarAdvertisementAgainStillPaysOneCreditPerShow) {
  LoadMatch();
  Ads().IniciarAdvertisement();
  Ads().MostrarAnuncioReset();
  Ads().ShowRewardedVideoReset();
  EXPECT_EQ(world.service.listeners().size(), 1u);
  ASSERT_TRUE(world.RunUntilReady());
  PressWatchVideo();
  world.Run(4.5);
  ASSERT_TRUE(world.overlay.PressButton("AdVideo/Skip"));
  world.Frame();
  EXPECT_EQ(world.Credits(), 2);
}

TEST_F(AdsManagerTest, TwoNotReadyRequestsThreeSecondsApartHideTheNoticeFiveSecondsAfterTheFirst) {
  LoadMatchWithNoVideo();
  fw::GameObject& aviso = world.Object("Canvas/GameOver/AvisoVideo");
  EXPECT_FALSE(aviso.activeSelf());  // hidden on the first tick
  ASSERT_FALSE(world.service.IsReady(std::string(kRewarded)));
  PressWatchVideo();
  EXPECT_TRUE(aviso.activeSelf());
  world.Run(3.0);
  PressWatchVideo();
  world.Run(1.9);
  EXPECT_TRUE(aviso.activeSelf());
  world.Run(0.2);  // five seconds after the first request
  EXPECT_FALSE(aviso.activeSelf());
  world.Run(3.0);  // the second request's timer ends too, and changes nothing
  EXPECT_FALSE(aviso.activeSelf());
  EXPECT_EQ(world.LogLineCount(AdsManager::kNotReadyLog), 2);
  EXPECT_EQ(world.Credits(), 1);  // no show, no credit
}

TEST_F(AdsManagerTest, APauseKeepsTheNoticeUp) {
  LoadMatchWithNoVideo();
  fw::GameObject& aviso = world.Object("Canvas/GameOver/AvisoVideo");
  PressWatchVideo();
  world.Run(2.0);
  world.engine.clock().SetTimeScale(0.0f);
  world.Run(10.0);
  EXPECT_TRUE(aviso.activeSelf());
  world.engine.clock().SetTimeScale(1.0f);
  world.Run(2.9);
  EXPECT_TRUE(aviso.activeSelf());
  world.Run(0.2);
  EXPECT_FALSE(aviso.activeSelf());
}

TEST_F(AdsManagerTest, InTheMenuTheNoticeTakesThePlaceOfTheNormalText) {
  world.loader.SetVariable("AD_GAME_ID", "refused");
  world.Load(MenuSceneText());
  world.Frame();
  fw::GameObject& texto = world.Object("MenuCanvas/TextoNormal");
  fw::GameObject& aviso = world.Object("MenuCanvas/AvisoVideo");
  ASSERT_TRUE(Ads().Menu);
  EXPECT_TRUE(texto.activeSelf());
  EXPECT_FALSE(aviso.activeSelf());
  PressWatchVideo();
  EXPECT_FALSE(texto.activeSelf());
  EXPECT_TRUE(aviso.activeSelf());
  world.Run(5.02);
  EXPECT_TRUE(texto.activeSelf());
  EXPECT_FALSE(aviso.activeSelf());
}

TEST_F(AdsManagerTest, WithMenuFalseTheNormalTextIsNeverTouched) {
  // The match part sets no textoNormal; give it one to show it stays alone.
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    AdsWorld w;
    w.loader.SetVariable("AD_GAME_ID", "refused");
    w.Load(R"({"scene": "Juego", "objects": [
      {"name": "Ads", "components": [{"type": "AdsManager", "gameId": "${AD_GAME_ID}", "aviso": "Aviso",
                                      "Menu": false, "textoNormal": "Texto"}]},
      {"name": "Aviso"}, {"name": "Texto"}]})");
    fw::GameObject& texto = w.Object("Texto");
    texto.SetActive(shown);
    w.Frame();
    w.Get<AdsManager>("Ads").ShowRewardedVideo();
    EXPECT_EQ(texto.activeSelf(), shown);
    EXPECT_TRUE(w.Object("Aviso").activeSelf());
    w.Run(6.0);
    EXPECT_EQ(texto.activeSelf(), shown);
    EXPECT_FALSE(w.Object("Aviso").activeSelf());
  }
}

TEST_F(AdsManagerTest, ASecondLiveCopyDoesNotDoubleTheCredit) {
  world.Load(R"({"scene": "Juego", "include": ["juego_ads.json"], "objects": [
    {"name": "creditsManager", "components": [{"type": "creditsManager"}]},
    {"name": "Canvas", "children": [{"name": "GameOver", "children": [{"name": "AvisoVideo"}]}]},
    {"name": "Ads2", "components": [{"type": "AdsManager", "gameId": "${AD_GAME_ID}"}]}]})");
  world.Frame();
  AdsManager* first = &world.Get<AdsManager>("Ads");
  AdsManager* second = &world.Get<AdsManager>("Ads2");
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_TRUE(world.Object("Ads2").persistent());  // the creation rule: the newcomer is kept
  EXPECT_FALSE(world.Object("Ads").persistent());
  EXPECT_EQ(world.service.listeners().size(), 2u);  // both hear every notification...
  ASSERT_TRUE(world.RunUntilReady());
  second->ShowRewardedVideo();
  world.Run(4.5);
  ASSERT_TRUE(world.overlay.PressButton("AdVideo/Skip"));
  world.Frame();
  EXPECT_EQ(world.Credits(), 2);  // ...and only one pays

  // With the first copy gone, the one left pays.
  world.engine.Destroy(world.Object("Ads"));
  world.Frame();
  EXPECT_EQ(world.service.listeners().size(), 1u);
  EXPECT_TRUE(second->PaysCredits());
  world.service.Show("Nope");
  world.Frame();
  EXPECT_EQ(world.Credits(), 3);
}

TEST_F(AdsManagerTest, ADestroyedCopyIsNoLongerAListener) {
  LoadMatch();
  EXPECT_EQ(world.service.listeners().size(), 1u);
  world.engine.Destroy(world.Object("Ads"));
  world.Frame();
  EXPECT_EQ(world.service.listeners().size(), 0u);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  world.service.Show("Nope");
  world.Frame();
  EXPECT_EQ(world.Credits(), 1);
}

TEST_F(AdsManagerTest, WithoutACreditsManagerTheLostCreditIsLogged) {
  world.Load(R"({"scene": "X", "objects": [
    {"name": "Ads", "components": [{"type": "AdsManager", "gameId": "${AD_GAME_ID}"}]}]})");
  world.Frame();
  world.service.Show("Nope");
  world.Frame();
  EXPECT_EQ(world.Credits(), 0);
  EXPECT_EQ(world.LogLineCount("No hay creditsManager en la escena: el crédito del video no se ha guardado"), 1);
}

// Scene loads with a spare copy in the scene: the kept copies must not pile
// up, and one show still pays one credit.
TEST(AdsManagerAcrossLoads, AtMostOneCopySurvivesAndOneShowStillPaysOne) {
  AdsWorld world(KESTRUMBLE_SOURCE_DIR "/tests/ads/assets");
  world.loader.AddScene("DosCopias", "dos_copias.json");
  ASSERT_TRUE(world.engine.LoadSceneNow("DosCopias"));
  for (int load = 0; load < 4; ++load) {
    world.Frame();
    ASSERT_TRUE(world.engine.LoadSceneNow("DosCopias"));
    world.Frame();
    int copies = 0, kept = 0;
    for (auto& root : world.engine.roots()) {
      std::vector<AdsManager*> found;
      root->CollectComponentsInChildren(found);
      copies += static_cast<int>(found.size());
      kept += root->persistent() ? static_cast<int>(found.size()) : 0;
    }
    EXPECT_EQ(copies, 3) << "after load " << load;  // the scene's two and one survivor
    EXPECT_EQ(kept, 1) << "after load " << load;
  }
  const int before = world.Credits();
  ASSERT_TRUE(world.RunUntilReady());
  AdsManager::Instance()->ShowRewardedVideo();
  world.Run(12.0);
  ASSERT_TRUE(world.overlay.PressButton("AdVideo/Close"));
  world.Frame();
  EXPECT_EQ(world.Credits(), before + 1);
}

}  // namespace
}  // namespace ads_test
