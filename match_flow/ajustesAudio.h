// The menu's two mute toggles, one for the music and one for the sounds. The
// choice is kept in the preference store ("kestrumble.muteMusic",
// "kestrumble.muteSounds": 1 muted, 0 or absent not) and applied to the audio
// groups at creation, so it holds across launches and scene loads.
#pragma once

#include <string_view>

#include "framework/graphics/sprite.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"

class ajustesAudio : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "ajustesAudio";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFrameTick() override;

  /// User-interface actions: flip one group and remember the choice.
  void AlternarMusica();
  void AlternarSonidos();

  bool musicMuted() const;
  bool soundsMuted() const;

  fw::Handle<fw::Sprite> iconoMusica;   // shows icon_music.svg or icon_music_off.svg
  fw::Handle<fw::Sprite> iconoSonidos;  // shows icon_sound.svg or icon_sound_off.svg

  static constexpr std::string_view kMuteMusicKey = "kestrumble.muteMusic";
  static constexpr std::string_view kMuteSoundsKey = "kestrumble.muteSounds";

 private:
  void Apply();
};
