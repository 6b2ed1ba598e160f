/*
 * Writes audio events as one-line text for logs and comparisons. The kind's word comes first,
 * followed by the group, number or clip that the kind calls for.
 */
#include <cstdio>

#include "framework/audio/audio_backend.h"

namespace fw {

std::string_view ToString(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::kCreate: return "create";
    case AudioEvent::Kind::kDestroy: return "destroy";
    case AudioEvent::Kind::kSetClip: return "clip";
    case AudioEvent::Kind::kPlay: return "play";
    case AudioEvent::Kind::kStop: return "stop";
    case AudioEvent::Kind::kOneShot: return "oneshot";
    case AudioEvent::Kind::kPitch: return "pitch";
    case AudioEvent::Kind::kVolume: return "volume";
    case AudioEvent::Kind::kMute: return "mute";
  }
  return "?";
}

std::string_view ToString(AudioGroup group) {
  return group == AudioGroup::kMusic ? "music" : "sounds";
}

std::string AudioEvent::ToString() const {
  // The fw:: is needed because the member ToString hides the free overloads.
  std::string line(fw::ToString(kind));
  auto number = [](float v) {
    char text[32];
    // %g drops trailing zeros, so volume 0.5 on voice 3 reads "volume 3 0.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return std::string(text);
  };
  switch (kind) {
    case Kind::kMute:
      // No voice number here, since a mute applies to a whole group.
      return line + " " + std::string(fw::ToString(group)) + (value != 0.0f ? " on" : " off");
    case Kind::kCreate:
      return line + " " + std::to_string(voice) + " " + std::string(fw::ToString(group));
    case Kind::kPitch:
    case Kind::kVolume:
      return line + " " + std::to_string(voice) + " " + number(value);
    default: break;
  }
  line += " " + std::to_string(voice);
  // Without a clip the line ends at the voice number, as in "stop 3".
  if (!clip.empty()) line += " " + clip;
  if (kind == Kind::kPlay && loop) line += " loop";
  return line;
}

}  // namespace fw
