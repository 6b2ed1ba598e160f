#include "framework/audio/synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/audio/mix_buffer.h"
#include "framework/audio/music_loops.h"

namespace fw {
namespace {

using synth::Instrument;
using synth::MixBuffer;
using synth::NoteHz;
using synth::Wave;

// Lengths of the clips whose buffer is given in seconds. The renderers take
// their buffer's length from here, and so does SynthesizedClipFrames, so a
// clip's length is known without rendering it.
constexpr double kDropSeconds = 0.28, kCatchSeconds = 0.75, kHitSeconds = 0.35, kDisapprovalSeconds = 1.0,
                 kExtraLifeSeconds = 0.75, kGameOverSeconds = 2.2, kEnemySeconds = 0.5, kClickSeconds = 0.05;


// A plop: a round tone that falls quickly, with a soft wet tick on top.
std::vector<std::int16_t> Drop(int rate) {
  MixBuffer mix(rate, kDropSeconds, false);
  mix.AddTone({Wave::kSine, 0.003, 0.08, 0.3, 0.1}, {0.0, 0.12, 620.0, 170.0, 1.0});
  mix.AddTone({Wave::kSine, 0.002, 0.03, 0.0, 0.02}, {0.0, 0.04, 1400.0, 900.0, 0.25});
  return mix.ToPcm(0.8);
}

// A bright ding: a bell-like pair of partials on E6 with a short chime after it.
std::vector<std::int16_t> Catch(int rate) {
  MixBuffer mix(rate, kCatchSeconds, false);
  const Instrument bell{Wave::kSine, 0.002, 0.5, 0.0, 0.15};
  mix.AddTone(bell, {0.0, 0.5, NoteHz(88), NoteHz(88), 1.0});
  mix.AddTone(bell, {0.0, 0.3, NoteHz(88) * 2.76, NoteHz(88) * 2.76, 0.3});
  mix.AddTone(bell, {0.07, 0.45, NoteHz(95), NoteHz(95), 0.6});
  return mix.ToPcm(0.8);
}

// A bonk: a hollow knock that drops in pitch, with a dull thud under it.
std::vector<std::int16_t> Hit(int rate) {
  MixBuffer mix(rate, kHitSeconds, false);
  mix.AddTone({Wave::kTriangle, 0.002, 0.15, 0.2, 0.08, 2500.0}, {0.0, 0.18, 420.0, 180.0, 0.9});
  mix.AddThump(0.0, 180.0, 70.0, 0.08, 0.3, 0.8);
  mix.AddNoise(0.0, 0.001, 0.015, 0.05, 0.3, false, 4242u);
  return mix.ToPcm(0.85);
}

// The crowd's boo: two detuned buzzing saws sliding down, wobbling as it goes.
std::vector<std::int16_t> Disapproval(int rate) {
  MixBuffer mix(rate, kDisapprovalSeconds, false);
  const Instrument buzz{Wave::kSaw, 0.05, 0.2, 0.8, 0.2, 900.0, 6.0, 0.35, 0.18};
  mix.AddTone(buzz, {0.0, 0.75, 240.0, 130.0, 0.8});
  mix.AddTone(buzz, {0.0, 0.75, 180.0, 98.0, 0.5});
  return mix.ToPcm(0.75);
}

// A rising C-major arpeggio that lands on a held top note.
std::vector<std::int16_t> ExtraLife(int rate) {
  MixBuffer mix(rate, kExtraLifeSeconds, false);
  const Instrument chip{Wave::kSquare, 0.003, 0.05, 0.6, 0.06, 4000.0};
  const std::array<int, 4> notes{72, 76, 79, 84};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double length = i + 1 == notes.size() ? 0.3 : 0.07;
    mix.AddTone(chip, {0.08 * i, length, NoteHz(notes[i]), NoteHz(notes[i]), 0.6});
    mix.AddTone({Wave::kSine, 0.003, 0.1, 0.4, 0.1}, {0.08 * i, length, NoteHz(notes[i] + 12), NoteHz(notes[i] + 12), 0.3});
  }
  return mix.ToPcm(0.75);
}

// A sad sting: three falling half-steps and a long drooping last note.
std::vector<std::int16_t> GameOver(int rate) {
  MixBuffer mix(rate, kGameOverSeconds, false);
  const Instrument horn{Wave::kSaw, 0.02, 0.1, 0.7, 0.1, 1400.0, 5.0, 0.0, 0.1};
  const std::array<int, 3> falls{67, 66, 65};
  for (std::size_t i = 0; i < falls.size(); ++i)
    mix.AddTone(horn, {0.32 * i, 0.26, NoteHz(falls[i]), NoteHz(falls[i]), 0.7});
  Instrument last = horn;
  last.vibratoDepth = 0.3;
  last.release = 0.4;
  mix.AddTone(last, {0.96, 0.75, NoteHz(64), NoteHz(63.4), 0.75});
  mix.AddTone({Wave::kTriangle, 0.02, 0.2, 0.6, 0.4}, {0.96, 0.75, NoteHz(40), NoteHz(40), 0.5});
  return mix.ToPcm(0.8);
}

// The enemy's wing-flap hum. Every frequency makes a whole number of cycles
// over the clip, so the loop repeats without a seam at any sample rate.
std::vector<std::int16_t> Enemy(int rate) {
  const std::size_t frames = synth::FramesFor(kEnemySeconds, rate);
  const double loop = static_cast<double>(frames) / rate;  // seconds, exactly frames long
  const double flap = 4.0 / loop;                         // four wing beats per loop
  const double hum = 55.0 / loop;                         // about 110 Hz
  std::vector<double> mix(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double beat = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * flap * t);  // 0..1 per flap
    double v = std::sin(2.0 * std::numbers::pi * hum * t);
    v += 0.5 * std::sin(2.0 * std::numbers::pi * 2.0 * hum * t);
    v += 0.25 * std::sin(2.0 * std::numbers::pi * 3.0 * hum * t);
    mix[i] = v * (0.35 + 0.65 * beat * beat);
  }
  std::vector<std::int16_t> pcm(frames);
  for (std::size_t i = 0; i < frames; ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(mix[i] / 1.75 * 0.6 * 32767.0));
  return pcm;
}

// A UI click: a tiny wooden tick.
std::vector<std::int16_t> Click(int rate) {
  MixBuffer mix(rate, kClickSeconds, false);
  mix.AddTone({Wave::kSine, 0.0005, 0.02, 0.0, 0.01}, {0.0, 0.02, 2200.0, 1600.0, 1.0});
  mix.AddNoise(0.0, 0.0005, 0.004, 0.02, 0.4, true, 17u);
  return mix.ToPcm(0.6);
}

// Every clip the game can ask for: its name, its renderer, its length
// without rendering, and whether it loops. One row per clip, so a new clip
// cannot get a renderer without a length.
struct ClipKind {
  std::string_view name;
  std::vector<std::int16_t> (*render)(int rate);
  std::size_t (*frames)(int rate);
  bool loops;
};

template <const double& kSeconds>
std::size_t FramesOf(int rate) {
  return synth::FramesFor(kSeconds, rate);
}

constexpr std::array<ClipKind, 12> kClips{{
    {"drop", Drop, FramesOf<kDropSeconds>, false},
    {"catch", Catch, FramesOf<kCatchSeconds>, false},
    {"hit", Hit, FramesOf<kHitSeconds>, false},
    {"disapproval", Disapproval, FramesOf<kDisapprovalSeconds>, false},
    {"extra_life", ExtraLife, FramesOf<kExtraLifeSeconds>, false},
    {"gameover", GameOver, FramesOf<kGameOverSeconds>, false},
    {"enemy", Enemy, FramesOf<kEnemySeconds>, true},
    {"music", synth::RenderMatchMusic, synth::MatchMusicFrames, true},
    {"menu_music", synth::RenderMenuMusic, synth::MenuMusicFrames, true},
    {"gameover_music", synth::RenderGameOverMusic, synth::GameOverMusicFrames, true},
    {"video_jingle", synth::RenderVideoJingle, synth::VideoJingleFrames, true},
    {"click", Click, FramesOf<kClickSeconds>, false},
}};

constexpr auto kNames = [] {
  std::array<std::string_view, kClips.size()> names{};
  for (std::size_t i = 0; i < kClips.size(); ++i) names[i] = kClips[i].name;
  return names;
}();

const ClipKind* Find(std::string_view name) {
  for (const ClipKind& kind : kClips)
    if (kind.name == name) return &kind;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> SynthesizedClipNames() { return kNames; }

bool SynthesizedClipLoops(std::string_view name) {
  const ClipKind* kind = Find(name);
  return kind && kind->loops;
}

std::size_t SynthesizedClipFrames(std::string_view name, int sampleRate) {
  if (sampleRate < kMinSynthRate || sampleRate > kMaxSynthRate) return 0;
  const ClipKind* kind = Find(name);
  return kind ? kind->frames(sampleRate) : 0;
}

double SynthesizedClipSeconds(std::string_view name, int sampleRate) {
  const std::size_t frames = SynthesizedClipFrames(name, sampleRate);
  return frames > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
}

ClipData SynthesizeClip(std::string_view name, int sampleRate) {
  ClipData clip;
  clip.name = std::string(name);
  clip.sampleRate = sampleRate;
  if (sampleRate < kMinSynthRate || sampleRate > kMaxSynthRate) return clip;
  if (const ClipKind* kind = Find(name)) {
    clip.samples = kind->render(sampleRate);
    clip.loops = kind->loops;
  }
  return clip;
}

}  // namespace fw
