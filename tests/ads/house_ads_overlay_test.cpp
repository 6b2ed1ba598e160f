// What the overlay draws and how it takes input: the banner over the scene,
// the video covering the window with its countdown and buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads_world.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/graphics/draw_list.h"

namespace ads_test {
namespace {

// Returns the first match, or null. The pointer refers to a command held by the list, so it must
// be used before the next Frame() clears it.
const fw::DrawCommand* FindSprite(const fw::DrawList& list, std::string_view image) {
  for (const auto& c : list.commands())
    if (c.kind == fw::DrawKind::Sprite && list.image(c) == image) return &c;
  return nullptr;
}

// Compares the whole text, so a countdown has to be asked for with its number, as in "Reward in
// 12".
bool HasText(const fw::DrawList& list, std::string_view text) {
  for (const auto& c : list.commands())
    if (c.kind == fw::DrawKind::Text && list.text(c) == text) return true;
  return false;
}

class HouseAdsOverlayTest : public ::testing::Test {
 protected:
  // No scene is loaded in these tests, so no component initialises the service and the fixture
  // does it directly.
  HouseAdsOverlayTest() {
    world.overlay.SetDrawList(&list);
    world.service.Initialize(kGameId, false);
  }
  /// One frame as the app runs it: a fresh list, then the engine's frame.
  void Frame() {
    // Without the clear, commands of earlier frames would pile up and a sprite that is no longer
    // drawn would still be found. Tests that use world.Run() therefore call this Frame() before
    // they look at the list.
    list.Clear();
    world.Frame();
  }
  // A failed ASSERT leaves just this helper and the test body goes on. The closing Frame() puts
  // the video's first picture into the list, 0.02 s into its run.
  void StartVideo() {
    ASSERT_TRUE(world.RunUntilReady());
    world.service.Show("Interstitial_Android");
    Frame();
  }
  AdsWorld world;
  fw::DrawList list;
};

TEST_F(HouseAdsOverlayTest, TheBannerIsDrawnOnlyOnceShownAtItsPosition) {
  // Two seconds are enough for the service to initialise, so what keeps the banner away is that
  // ShowBanner has not been called yet.
  world.Run(2.0);
  Frame();
  EXPECT_EQ(FindSprite(list, "house_banner.svg"), nullptr);
  world.service.SetBannerPosition(fw::BannerPosition::BottomCenter);
  world.service.ShowBanner("Banner_Android");
  Frame();
  const fw::DrawCommand* banner = FindSprite(list, "house_banner.svg");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->space, fw::Space::Screen);
  EXPECT_FLOAT_EQ(banner->x, 640.0f);
  EXPECT_FLOAT_EQ(banner->y, 720.0f - 25.0f);  // its lower edge on the window's
  EXPECT_FLOAT_EQ(banner->width, 320.0f);
  EXPECT_FLOAT_EQ(banner->height, 50.0f);
  EXPECT_TRUE(HasText(list, world.overlay.texts().banner));
  // False means the overlay did not take the press, which is then free for the scene.
  EXPECT_FALSE(world.overlay.OnPointerPress(640.0f, 360.0f));  // the scene keeps its input
}

// The rectangle's x and y are its centre. For a 320 by 50 banner in a 1280 by 720 window the left
// edge gives 160, the right 1280 - 160 = 1120, the top 25 and the bottom 720 - 25 = 695.
TEST_F(HouseAdsOverlayTest, BannerPositionsSitAgainstTheWindowEdges) {
  struct Case {
    fw::BannerPosition position;
    float x, y;
  };
  for (const Case& c :
       {Case{fw::BannerPosition::TopLeft, 160, 25}, Case{fw::BannerPosition::TopCenter, 640, 25},
        Case{fw::BannerPosition::TopRight, 1120, 25}, Case{fw::BannerPosition::Center, 640, 360},
        Case{fw::BannerPosition::BottomLeft, 160, 695}, Case{fw::BannerPosition::BottomCenter, 640, 695},
        Case{fw::BannerPosition::BottomRight, 1120, 695}}) {
    const fw::CanvasRect r = fw::HouseAdsOverlay::BannerRect(c.position);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, c.y);
  }
}

TEST_F(HouseAdsOverlayTest, TheVideoCoversTheWindowAboveTheBannerAndOffersSkipThenClose) {
  // The banner is requested first so that its absence below is due to the video covering it and
  // not to nobody having shown it.
  world.service.ShowBanner("Banner_Android");
  StartVideo();
  EXPECT_TRUE(world.overlay.covering());
  const fw::DrawCommand* back = FindSprite(list, "house_ad_background.svg");
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->width, 1280.0f);
  EXPECT_FLOAT_EQ(back->height, 720.0f);
  EXPECT_GT(back->layer, fw::HouseAdsOverlay::kBannerLayer);
  EXPECT_EQ(FindSprite(list, "house_banner.svg"), nullptr);
  EXPECT_TRUE(HasText(list, "Reward in 12"));
  EXPECT_FALSE(HasText(list, "Skip"));

  // StartVideo() used 0.02 s, and these two calls add 4.02 s. Of the 12 s, 7.96 remain, which the
  // countdown shows as 8.
  world.Run(4.0);
  Frame();
  EXPECT_TRUE(HasText(list, "Reward in 8"));
  EXPECT_TRUE(HasText(list, "Skip"));
  EXPECT_FALSE(HasText(list, "Close"));

  // The total is now 12.06 s, past the length of the video, so skip gives way to close.
  world.Run(8.0);
  Frame();
  EXPECT_FALSE(HasText(list, "Skip"));
  EXPECT_TRUE(HasText(list, "Close"));
  EXPECT_NE(world.service.video(), nullptr);  // it waits for the player to close it
}

TEST_F(HouseAdsOverlayTest, TheEnemyOfThePromotionMovesFromFrameToFrame) {
  StartVideo();
  // The value is copied out because the next Frame() clears the list. The engine is suspended
  // during the video, so the movement has to come from the overlay's own time.
  const float before = FindSprite(list, "enemy.svg")->x;
  world.Run(0.5);
  Frame();
  EXPECT_NE(FindSprite(list, "enemy.svg")->x, before);
}

// The return value says whether the overlay took the press, not whether a button acted. Whether a
// button acted is read from covering().
TEST_F(HouseAdsOverlayTest, WhileCoveringEveryPressIsTheVideosAndOnlyItsButtonsAct) {
  StartVideo();
  const fw::CanvasRect skip = fw::HouseAdsOverlay::SkipButtonRect();
  EXPECT_TRUE(world.overlay.OnPointerPress(skip.x, skip.y));  // not offered yet: taken, nothing happens
  EXPECT_TRUE(world.overlay.covering());
  EXPECT_TRUE(world.overlay.OnPointerRelease(skip.x, skip.y));
  world.Run(4.0);
  EXPECT_TRUE(world.overlay.OnPointerPress(100.0f, 400.0f));
  EXPECT_TRUE(world.overlay.covering());
  // The rectangle is centred on x, so this point lies one unit inside the button's right edge.
  EXPECT_TRUE(world.overlay.OnPointerPress(skip.x + skip.width / 2 - 1, skip.y));
  EXPECT_FALSE(world.overlay.covering());
  EXPECT_FALSE(world.engine.suspended());
  // The same point is no longer taken once the video is gone, so input goes back to the scene.
  EXPECT_FALSE(world.overlay.OnPointerPress(skip.x, skip.y));
}

// Unlike a pointer press, PressButton() answers false when nothing acted, whether the button is
// not on offer or the path is unknown.
TEST_F(HouseAdsOverlayTest, TheInputScriptPressesButtonsByPath) {
  StartVideo();
  EXPECT_FALSE(world.overlay.PressButton("AdVideo/Skip"));  // not offered yet
  EXPECT_FALSE(world.overlay.PressButton("AdVideo/Close"));
  EXPECT_FALSE(world.overlay.PressButton("AdVideo/Nope"));
  world.Run(12.0);
  EXPECT_FALSE(world.overlay.PressButton("AdVideo/Skip"));  // gone at the end
  const fw::CanvasRect close = fw::HouseAdsOverlay::CloseButtonRect();
  // The press is taken because the video covers the window, but 100 below the centre of the button
  // it closes nothing, and the next line can still press it.
  EXPECT_TRUE(world.overlay.OnPointerPress(close.x, close.y + 100.0f));  // beside it
  EXPECT_TRUE(world.overlay.PressButton("AdVideo/Close"));
  EXPECT_FALSE(world.overlay.covering());
}

// The video is never silent: its jingle loops from its first frame, in the
// music group, and stops with it; the next video plays it again on the same voice.
TEST_F(HouseAdsOverlayTest, TheJingleLoopsUnderEachVideoAndStopsWithIt) {
  // The engine's sound, which the overlay plays through on each of its frames.
  fw::RecordingAudioBackend& audio = world.audio;
  auto frame = [&] { Frame(); };
  // Takes the recorded events out of the backend, so each check sees just what happened since the
  // previous one.
  auto kinds = [&] {
    std::vector<std::string> out;
    for (const auto& e : audio.TakeEvents()) out.push_back(e.ToString());
    return out;
  };
  ASSERT_TRUE(world.RunUntilReady());
  frame();
  EXPECT_TRUE(kinds().empty()) << "nothing before a video";
  world.service.Show("Interstitial_Android");
  frame();
  const auto started = audio.TakeEvents();
  // Searches for the play event, so the test does not depend on what else the backend recorded in
  // that frame or in which order.
  const auto play = std::find_if(started.begin(), started.end(),
                                 [](const fw::AudioEvent& e) { return e.kind == fw::AudioEvent::Kind::kPlay; });
  ASSERT_NE(play, started.end());
  EXPECT_EQ(play->clip, fw::HouseAdsOverlay::kJingleClip);
  EXPECT_TRUE(play->loop);
  EXPECT_EQ(play->group, fw::AudioGroup::kMusic);
  const fw::VoiceId voice = play->voice;
  world.Run(4.5);
  frame();
  EXPECT_TRUE(audio.IsPlaying(voice));
  EXPECT_TRUE(kinds().empty()) << "started once, not every frame";
  // Pressing skip ends the video, but the overlay works the sound on its frames, so one more frame
  // must run before the voice is seen to stop.
  ASSERT_TRUE(world.overlay.PressButton("AdVideo/Skip"));
  frame();
  EXPECT_FALSE(audio.IsPlaying(voice));

  // The placement was used up by the first show and has to reload before a second video can start.
  ASSERT_TRUE(world.RunUntilReady());
  world.service.Show("Interstitial_Android");
  frame();
  EXPECT_TRUE(audio.IsPlaying(voice)) << "the same voice again";
}

// A word is looked up in the asked language, then under "English_", then in the built-in texts.
// Korean is absent from this table, so "Reward in" comes from the table's English, while
// "ad_close" has no English entry and ends at the built-in "Close".
TEST(HouseAdsTexts, WordsFollowTheLanguageAndFallBackToEnglish) {
  const auto table = nlohmann::json::parse(R"({
    "ad_reward_in": {"English_": "Reward in", "Spanish_": "Recompensa en"},
    "ad_skip": {"English_": "Skip", "Spanish_": ""},
    "ad_close": {"Spanish_": "Cerrar"}
  })");
  const fw::HouseAdsTexts spanish = fw::HouseAdsTexts::FromWordings(table, "Spanish_");
  EXPECT_EQ(spanish.rewardIn, "Recompensa en");
  EXPECT_EQ(spanish.skip, "Skip");  // an empty wording falls back to English
  EXPECT_EQ(spanish.close, "Cerrar");
  EXPECT_EQ(spanish.banner, fw::HouseAdsTexts{}.banner);  // a key the table lacks: built-in English
  const fw::HouseAdsTexts korean = fw::HouseAdsTexts::FromWordings(table, "Korean_");
  EXPECT_EQ(korean.rewardIn, "Reward in");
  EXPECT_EQ(korean.close, "Close");
}

TEST(HouseAdsTexts, TheShippedWordingsAreReadAndAMissingFileIsLogged) {
  fw::DebugLog log;
  // The missing file below is expected to log a line, which would otherwise clutter the test
  // output. The observer still receives it.
  log.SetEchoToStderr(false);
  std::vector<std::string> lines;
  log.AddObserver([&](std::string_view l) { lines.emplace_back(l); });
  const auto japanese = fw::HouseAdsTexts::Load(KESTRUMBLE_SOURCE_DIR "/assets/wordings.json", "Japanese_", log);
  EXPECT_EQ(japanese.skip, "スキップ");
  EXPECT_TRUE(lines.empty());
  // The failed load still returns usable texts, the built-in English ones, and leaves exactly one
  // line naming the path.
  const auto none = fw::HouseAdsTexts::Load("/nonexistent/wordings.json", "Japanese_", log);
  EXPECT_EQ(none.skip, "Skip");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/wordings.json"), std::string::npos);
}

}  // namespace
}  // namespace ads_test
