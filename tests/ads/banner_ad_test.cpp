// BannerAd: initialise, poll every half second of game time until the
// service is initialised, then the banner at the bottom centre.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "framework/graphics/draw_list.h"

namespace ads_test {
namespace {

/// The real service behind a spy that counts the questions asked of it.
class CountingAdService : public fw::AdService {
 public:
  // Installing the spy here means it must be built after the world, whose constructor sets the
  // real service, and before the scene loads, so that BannerAd's calls pass through it.
  CountingAdService(fw::Engine& engine, fw::AdService& inner) : engine_(engine), inner_(inner) { engine_.SetAds(this); }
  ~CountingAdService() override {
    // The spy is declared after the world and so dies first, while the scene is still alive.
    // Handing the inner service back keeps that scene's teardown from calling a destroyed object.
    // If something else has been installed meanwhile, it is left in place.
    if (engine_.hasAds() && &engine_.ads() == this) engine_.SetAds(&inner_);
  }
  // Listeners register with the inner service itself, so notifications reach them directly and do
  // not pass through the spy.
  void AddListener(fw::AdListener& l) override { inner_.AddListener(l); }
  void RemoveListener(fw::AdListener& l) override { inner_.RemoveListener(l); }
  void Initialize(const std::string& id, bool test) override {
    ++initializeCalls;
    inner_.Initialize(id, test);
  }
  bool IsInitialized() const override {
    // The counter is mutable because the interface makes this question const.
    ++isInitializedCalls;
    return inner_.IsInitialized();
  }
  bool IsReady(const std::string& id) const override { return inner_.IsReady(id); }
  void Show(const std::string& id) override { inner_.Show(id); }
  void SetBannerPosition(fw::BannerPosition p) override {
    positions.push_back(p);
    inner_.SetBannerPosition(p);
  }
  void ShowBanner(const std::string& id) override {
    banners.push_back(id);
    inner_.ShowBanner(id);
  }

  int initializeCalls = 0;
  mutable int isInitializedCalls = 0;
  std::vector<fw::BannerPosition> positions;
  std::vector<std::string> banners;

 private:
  fw::Engine& engine_;
  fw::AdService& inner_;
};

// The id is spliced in without escaping, so it must not contain quotes or backslashes. The first
// raw string ends with the value's opening quote and the last one begins with its closing quote.
std::string BannerScene(const std::string& gameId) {
  return R"({"scene": "B", "objects": [{"name": "Banner", "components": [
            {"type": "BannerAd", "gameId": ")" +
         gameId + R"("}]}]})";
}

TEST(BannerAdTest, TheShippedPartsShowTheBannerAtTheBottomCentreOnceInitialised) {
  // Each part gets a fresh world. The scene holds the objects of both the match and the menu, so
  // one text serves either part.
  for (const char* part : {"juego_ads.json", "menu_ads.json"}) {
    SCOPED_TRACE(part);
    AdsWorld world;
    fw::DrawList list;
    world.overlay.SetDrawList(&list);
    world.Load(std::string(R"({"scene": "S", "include": [")") + part + R"("], "objects": [
      {"name": "creditsManager", "components": [{"type": "creditsManager"}]},
      {"name": "Canvas", "children": [{"name": "GameOver", "children": [{"name": "AvisoVideo"}]}]},
      {"name": "MenuCanvas", "children": [{"name": "TextoNormal"}, {"name": "AvisoVideo"}]}]})");
    world.service.SetBannerPosition(fw::BannerPosition::TopLeft);  // the routine must move it
    world.Frame();
    EXPECT_EQ(world.service.gameId(), kGameId);  // the build's setting reached the service
    EXPECT_EQ(world.service.banner(), nullptr);
    world.Run(1.5);
    ASSERT_NE(world.service.banner(), nullptr);
    EXPECT_EQ(world.service.banner()->id, "Banner_Android");
    EXPECT_EQ(world.service.bannerPosition(), fw::BannerPosition::BottomCenter);
    // Run() does not clear the list, so without this the search would also see the commands of
    // earlier frames.
    list.Clear();
    world.Frame();
    bool drawn = false;
    // Sprite positions are centres in a 1280 by 720 window: x is 1280 / 2 = 640 and y is 720 - 50
    // / 2 = 695.
    for (const auto& c : list.commands())
      if (c.kind == fw::DrawKind::Sprite && list.image(c) == "house_banner.svg")
        drawn = c.x == 640.0f && c.y == 695.0f && c.width == 320.0f && c.height == 50.0f;
    EXPECT_TRUE(drawn);
  }
}

TEST(BannerAdTest, ItPollsEveryHalfSecondAndShowsTheBannerOnce) {
  AdsWorld world;
  CountingAdService spy(world.engine, world.service);
  world.Load(BannerScene(kGameId));
  world.Frame();
  EXPECT_EQ(spy.initializeCalls, 1);
  EXPECT_EQ(spy.isInitializedCalls, 1);  // asked at once, on the first tick
  world.Run(0.5);
  EXPECT_EQ(spy.isInitializedCalls, 2);  // initialised after 0.75 s: the third question finds it
  world.Run(0.5);
  EXPECT_EQ(spy.isInitializedCalls, 3);
  world.Run(5.0);
  EXPECT_EQ(spy.isInitializedCalls, 3);  // the routine has ended
  EXPECT_EQ(spy.positions, std::vector<fw::BannerPosition>{fw::BannerPosition::BottomCenter});
  EXPECT_EQ(spy.banners, std::vector<std::string>{"Banner_Android"});
}

TEST(BannerAdTest, ARefusedGameIdLeavesTheRoutinePollingAndAPauseHoldsIt) {
  AdsWorld world;
  CountingAdService spy(world.engine, world.service);
  world.Load(BannerScene("12345"));
  world.Frame();
  world.Run(10.0);
  EXPECT_FALSE(world.service.IsInitialized());
  // 10 s at one question every 0.5 s gives 20, plus the one on the first tick.
  EXPECT_EQ(spy.isInitializedCalls, 21);  // on the first tick, then every half second
  EXPECT_TRUE(spy.banners.empty());
  // The overlay's clock keeps running here, since Frame() advances it separately. The count
  // standing still shows that the wait is measured in game time.
  world.engine.clock().SetTimeScale(0.0f);
  world.Run(5.0);
  EXPECT_EQ(spy.isInitializedCalls, 21);
  world.engine.clock().SetTimeScale(1.0f);
  world.Run(60.0);
  // The polling resumes where it stopped: 21 + 60 / 0.5 = 141.
  EXPECT_EQ(spy.isInitializedCalls, 141);
  EXPECT_TRUE(spy.banners.empty());
}

}  // namespace
}  // namespace ads_test
