// The game's sounds, made in code from a few oscillators and note tables,
// so no recorded files ship with the game.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "framework/audio/clip_data.h"

namespace fw {

/// Lowest and highest sample rates the synthesiser accepts, in Hz.
inline constexpr int kMinSynthRate = 8000;
inline constexpr int kMaxSynthRate = 192000;

/// Renders the named clip, deterministically: the same name and rate give the
/// same samples. An unknown name or a rate outside [kMinSynthRate, kMaxSynthRate]
/// gives an empty clip (the caller logs it).
ClipData SynthesizeClip(std::string_view name, int sampleRate = 44100);

/// How many samples SynthesizeClip(name, sampleRate) gives, worked out from
/// the clip's description without rendering it: 0 where it gives none.
std::size_t SynthesizedClipFrames(std::string_view name, int sampleRate);
/// That length in seconds, as ClipData::DurationSeconds gives it.
double SynthesizedClipSeconds(std::string_view name, int sampleRate);

/// Every name SynthesizeClip knows, in a fixed order.
std::span<const std::string_view> SynthesizedClipNames();

/// Whether SynthesizeClip makes the named clip as a loop (music, hums):
/// the clips that are long to render. A looping clip left out of this list
/// is only rendered sooner than it need be.
bool SynthesizedClipLoops(std::string_view name);

}  // namespace fw
