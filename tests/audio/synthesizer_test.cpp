#include "framework/audio/synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace fw {
namespace {

int Peak(const ClipData& clip) {
  int peak = 0;
  for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Hello world: ask for a clip by name and get mono 16-bit samples back.
TEST(Synthesizer, MakesTheCatchDing) {
  const ClipData ding = SynthesizeClip("catch");
  EXPECT_EQ(ding.name, "catch");
  EXPECT_EQ(ding.sampleRate, 44100);
  EXPECT_GT(ding.DurationSeconds(), 0.2);
  EXPECT_FALSE(ding.loops);
}

class EveryClip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryClip, IsAudibleDeterministicAndUnclipped) {
  const ClipData a = SynthesizeClip(GetParam(), 22050);
  const ClipData b = SynthesizeClip(GetParam(), 22050);
  ASSERT_FALSE(a.Empty());
  EXPECT_EQ(a.samples, b.samples) << "same name and rate must give the same samples";
  const int peak = Peak(a);
  EXPECT_GT(peak, 3000) << "too quiet to hear";
  // Peaks sit below full scale: a clip rendered at the rail has been clipped.
  EXPECT_LT(peak, 32767);
  EXPECT_LE(a.DurationSeconds(), a.loops ? 30.0 : 3.0) << "a clip this long costs memory for nothing";
  // The sound backend leaves a loop unrendered until it is first played on the strength of this list.
  EXPECT_EQ(SynthesizedClipLoops(GetParam()), a.loops) << "the list of loops is out of date";
  // And plays a known clip as having a length, so every known clip must have one at the lowest rate.
  EXPECT_GT(SynthesizeClip(GetParam(), kMinSynthRate).DurationSeconds(), 0.0);
}

// The headless backend takes a clip's length from its description instead of
// rendering it: the two must agree to the sample, at every rate a backend may
// ask for, or the recorded plays end a frame early or late.
TEST_P(EveryClip, LengthWithoutRenderingIsTheRenderedLength) {
  for (int rate : {kMinSynthRate, 11025, 22050, 44100, 48000, 96000, kMaxSynthRate}) {
    const ClipData clip = SynthesizeClip(GetParam(), rate);
    EXPECT_EQ(SynthesizedClipFrames(GetParam(), rate), clip.samples.size()) << "at " << rate << " Hz";
    EXPECT_EQ(SynthesizedClipSeconds(GetParam(), rate), clip.DurationSeconds()) << "at " << rate << " Hz";
  }
}

// Loops are left out: their ends are checked by the seam test below.
std::vector<std::string_view> OneShotNames() {
  std::vector<std::string_view> names;
  for (std::string_view name : SynthesizedClipNames())
    if (!SynthesizeClip(name, 8000).loops) names.push_back(name);
  return names;
}

class OneShotClip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(OneShotClip, StartsAndEndsWithoutAClick) {
  const ClipData clip = SynthesizeClip(GetParam(), 22050);
  ASSERT_FALSE(clip.Empty());
  // A one-shot must fade out: a hard cut at the end is an audible click.
  EXPECT_LT(std::abs(clip.samples.back()), 300);
  EXPECT_LT(std::abs(clip.samples.front()), 3000);
}

INSTANTIATE_TEST_SUITE_P(Names, EveryClip, ::testing::ValuesIn(SynthesizedClipNames()),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Names, OneShotClip, ::testing::ValuesIn(OneShotNames()),
                         [](const auto& info) { return std::string(info.param); });

TEST(Synthesizer, KnowsTheClipsTheGameAsksFor) {
  for (std::string_view name : {"drop", "catch", "hit", "disapproval", "extra_life", "gameover",
                                "enemy", "music", "menu_music", "gameover_music", "video_jingle", "click"})
    EXPECT_FALSE(SynthesizeClip(name, 8000).Empty()) << name;
}

TEST(Synthesizer, LoopsAreMarkedAsSuch) {
  for (std::string_view name : {"enemy", "music", "menu_music", "gameover_music", "video_jingle"})
    EXPECT_TRUE(SynthesizeClip(name, 8000).loops) << name;
  EXPECT_FALSE(SynthesizeClip("drop", 8000).loops);
}

TEST(Synthesizer, MusicLoopsLastBetweenEightAndSixteenBars) {
  // 8 to 16 bars of 4/4 at any usual tempo is roughly 10 to 50 seconds.
  for (std::string_view name : {"music", "menu_music", "gameover_music"}) {
    const double seconds = SynthesizeClip(name, 8000).DurationSeconds();
    EXPECT_GE(seconds, 10.0) << name;
    EXPECT_LE(seconds, 50.0) << name;
  }
}

struct BadRequest {
  std::string_view name;
  int rate;
};

class Refused : public ::testing::TestWithParam<BadRequest> {};

TEST_P(Refused, GivesAnEmptyClipNamedAsAsked) {
  const ClipData clip = SynthesizeClip(GetParam().name, GetParam().rate);
  EXPECT_TRUE(clip.Empty());
  EXPECT_EQ(clip.name, GetParam().name);
  EXPECT_EQ(clip.DurationSeconds(), 0.0);
  EXPECT_EQ(SynthesizedClipFrames(GetParam().name, GetParam().rate), 0u);
  EXPECT_EQ(SynthesizedClipSeconds(GetParam().name, GetParam().rate), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         ::testing::Values(BadRequest{"no_such_clip", 44100}, BadRequest{"", 44100},
                                           BadRequest{"Catch", 44100}, BadRequest{"catch", 0},
                                           BadRequest{"catch", -44100}, BadRequest{"music", 1000000}));

// The step from a loop's last sample to its first must be no bigger than the
// steps around it; a tail cut off at the end or missing at the start jumps.
class LoopSeam : public ::testing::TestWithParam<std::tuple<std::string_view, int>> {};

TEST_P(LoopSeam, EndJoinsStartWithoutAJump) {
  const auto [name, rate] = GetParam();
  const ClipData clip = SynthesizeClip(name, rate);
  ASSERT_GT(clip.samples.size(), 1000u);
  const auto& s = clip.samples;
  const std::size_t n = s.size();
  auto step = [&](std::size_t i) { return std::abs(int{s[(i + 1) % n]} - int{s[i]}); };
  int around = 0;
  for (std::size_t k = 1; k <= 32; ++k) around = std::max({around, step(n - 1 - k), step(k - 1)});
  const int seam = step(n - 1);
  EXPECT_LE(seam, 2 * around + 64) << "seam step " << seam << ", neighbours up to " << around;
  // And the loop does carry sound over the seam rather than being silent there.
  EXPECT_GT(std::abs(int{s[n - 1]}) + std::abs(int{s[0]}) + around, 0);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopSeam,
                         ::testing::Combine(::testing::Values("enemy", "music", "menu_music", "gameover_music",
                                                              "video_jingle"),
                                            ::testing::Values(22050, 44100, 44101)));

}  // namespace
}  // namespace fw
