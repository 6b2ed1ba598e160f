// The menu's mute toggles: a press flips its group, the choice is stored and
// applied again by the next scene's toggles.
#include <gtest/gtest.h>

#include "flow_world.h"
#include "framework/graphics/sprite.h"
#include "match_flow/ajustesAudio.h"

namespace {

// Drives the audio settings component in a scene of two icons and checks the places that must
// agree: the mute of the audio group, the stored integer and the icon's image. The first test goes
// from calls to the store. The second goes the other way, so its value has to be stored before the
// scene is loaded.
constexpr const char* kScene = R"({"objects": [
  {"name": "IconoMusica", "components": [{"type": "Sprite", "image": "icon_music.svg", "screenSpace": true}]},
  {"name": "IconoSonidos", "components": [{"type": "Sprite", "image": "icon_sound.svg", "screenSpace": true}]},
  {"name": "ajustesAudio", "components": [{"type": "ajustesAudio", "iconoMusica": "IconoMusica",
                                           "iconoSonidos": "IconoSonidos"}]}
]})";

TEST(AudioSettings, TogglesFlipTheirOwnGroupAndAreRemembered) {
  flowtest::FlowWorld world;
  ASSERT_TRUE(world.Load(kScene));
  world.Frames(1);
  auto& settings = world.Component<ajustesAudio>("ajustesAudio");
  EXPECT_FALSE(world.audio.IsGroupMuted(fw::AudioGroup::kMusic));
  EXPECT_FALSE(world.audio.IsGroupMuted(fw::AudioGroup::kSounds));

  settings.AlternarMusica();
  world.Frames(1);
  EXPECT_TRUE(world.audio.IsGroupMuted(fw::AudioGroup::kMusic));
  EXPECT_FALSE(world.audio.IsGroupMuted(fw::AudioGroup::kSounds));
  EXPECT_EQ(world.prefs->GetInt("kestrumble.muteMusic"), 1);
  EXPECT_EQ(world.Component<fw::Sprite>("IconoMusica").image(), "icon_music_off.svg");
  EXPECT_EQ(world.Component<fw::Sprite>("IconoSonidos").image(), "icon_sound.svg");

  // Both calls fall in one frame and start from music muted, sounds audible. The two groups end
  // swapped, with 0 stored for music and 1 for sounds, so neither toggle disturbs the other.
  settings.AlternarSonidos();
  settings.AlternarMusica();
  world.Frames(1);
  EXPECT_FALSE(world.audio.IsGroupMuted(fw::AudioGroup::kMusic));
  EXPECT_TRUE(world.audio.IsGroupMuted(fw::AudioGroup::kSounds));
  EXPECT_EQ(world.prefs->GetInt("kestrumble.muteMusic"), 0);
  EXPECT_EQ(world.prefs->GetInt("kestrumble.muteSounds"), 1);
  EXPECT_EQ(world.Component<fw::Sprite>("IconoSonidos").image(), "icon_sound_off.svg");
}

TEST(AudioSettings, AStoredChoiceIsAppliedWhenTheTogglesAreCreated) {
  flowtest::FlowWorld world;
  world.prefs->SetInt("kestrumble.muteSounds", 1);
  ASSERT_TRUE(world.Load(kScene));
  // No frame has run since the load, so the stored mute has to be applied while the scene is
  // brought up, not on a later tick.
  EXPECT_TRUE(world.audio.IsGroupMuted(fw::AudioGroup::kSounds));
  EXPECT_FALSE(world.audio.IsGroupMuted(fw::AudioGroup::kMusic));
}

}  // namespace
