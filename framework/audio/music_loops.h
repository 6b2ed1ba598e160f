// The looping tunes, written as note tables and rendered with wrap-around
// so each loop's end runs seamlessly into its start. Internal to fw_audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw::synth {

/// The match tune: 8 bars at 120 bpm (16 s) of bass, chord stabs, lead and drums.
std::vector<std::int16_t> RenderMatchMusic(int sampleRate);
/// The menu tune: 8 bars at 84 bpm, pads, arpeggio and a soft bass; no drums.
std::vector<std::int16_t> RenderMenuMusic(int sampleRate);
/// The game-over tune: 8 bars at 66 bpm in A minor, soft pads and a music-box line.
std::vector<std::int16_t> RenderGameOverMusic(int sampleRate);
/// The house video's jingle: 4 bars at 132 bpm, bright and bouncy, looping.
std::vector<std::int16_t> RenderVideoJingle(int sampleRate);

/// The samples each renderer above gives at that rate, without rendering.
std::size_t MatchMusicFrames(int sampleRate);
std::size_t MenuMusicFrames(int sampleRate);
std::size_t GameOverMusicFrames(int sampleRate);
std::size_t VideoJingleFrames(int sampleRate);

}  // namespace fw::synth
