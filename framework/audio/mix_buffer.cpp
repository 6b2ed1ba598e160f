/*
 * Synthesises sounds by adding them sample by sample into one buffer of doubles. AddTone, AddNoise
 * and AddThump each turn a start time into a sample index, compute their waveform and envelope,
 * and hand every value to Add, which decides what happens past the end. Nothing is limited while
 * sounds pile up, so their gains only set a balance between them. ToPcm finds the loudest sample
 * and scales the whole mix from it.
 */
#include "framework/audio/mix_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Phase in cycles (0..1) to a sample of the waveform, in -1..1.
double Oscillate(Wave wave, double phase) {
  // Callers let the phase grow without end; only its fraction counts, so 2.25 becomes 0.25.
  phase -= std::floor(phase);
  switch (wave) {
    case Wave::kSine: return std::sin(kTwoPi * phase);
    case Wave::kTriangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::kSquare: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::kSaw: return 2.0 * phase - 1.0;
  }
  return 0.0;
}

// Level at t seconds into a note that is held for `length`. A zero attack, decay or release is
// never divided by, because its comparison rules that branch out first.
double Envelope(const Instrument& in, double t, double length) {
  auto held = [&](double at) {
    if (at < in.attack) return at / in.attack;
    if (at < in.attack + in.decay) return 1.0 - (1.0 - in.sustain) * (at - in.attack) / in.decay;
    return in.sustain;
  };
  if (t < length) return held(t);
  // The release starts from the level actually reached: a note held 0.2 s with a 0.4 s attack
  // fades from 0.5, not from a jump to full level.
  const double from = held(length);
  const double into = t - length;
  return into >= in.release ? 0.0 : from * (1.0 - into / in.release);
}

// A small deterministic generator, so every clip renders the same everywhere.
struct Lcg {
  std::uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies in -1 up to
    // just under 1.
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

}  // namespace

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::size_t FramesFor(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::lround(seconds * sampleRate));
}

MixBuffer::MixBuffer(int sampleRate, double seconds, bool wrap) : MixBuffer(sampleRate, FramesFor(seconds, sampleRate), wrap) {}

MixBuffer::MixBuffer(int sampleRate, std::size_t frames, bool wrap)
    : rate_(sampleRate), wrap_(wrap), mix_(frames, 0.0) {}

void MixBuffer::Add(std::size_t at, double value) {
  // Also keeps the modulo below from dividing by zero.
  if (mix_.empty()) return;
  // In a wrapping mix of 100 samples, index 130 lands on 30; without wrap it is dropped.
  if (wrap_) at %= mix_.size();
  if (at < mix_.size()) mix_[at] += value;
}

void MixBuffer::AddTone(const Instrument& in, const Tone& tone) {
  const auto first = static_cast<std::size_t>(std::lround(tone.start * rate_));
  // The release is rendered on top of the length, so a tone takes more time than its length says.
  const auto count = static_cast<std::size_t>((tone.length + in.release) * rate_);
  const double dt = 1.0 / rate_;
  // A one-pole low-pass: coefficient from the corner frequency.
  const double alpha = in.cutoff > 0.0 ? 1.0 - std::exp(-kTwoPi * in.cutoff * dt) : 1.0;
  const double detuneRatio = std::pow(2.0, in.detune / 12.0);
  double phase = 0.0, phase2 = 0.0, filtered = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * dt;
    // Reaches 1 at the end of the length and stays there, so the release holds endHz. The length
    // must be above 0, as it divides here.
    const double glide = std::clamp(t / tone.length, 0.0, 1.0);
    double hz = tone.startHz + (tone.endHz - tone.startHz) * glide;
    if (in.vibratoDepth > 0.0) hz *= std::pow(2.0, in.vibratoDepth * std::sin(kTwoPi * in.vibratoHz * t) / 12.0);
    double v = Oscillate(in.wave, phase);
    if (in.detune != 0.0) v = 0.5 * (v + Oscillate(in.wave, phase2));
    // The phase is summed step by step rather than taken as hz * t, so a glide or vibrato bends
    // the pitch without a jump in the wave.
    phase += hz * dt;
    phase2 += hz * detuneRatio * dt;
    filtered += alpha * (v - filtered);
    // The envelope comes after the filter, so the filter's own lag cannot leave sound hanging once
    // the release reaches zero.
    Add(first + i, filtered * Envelope(in, t, tone.length) * tone.gain);
  }
}

void MixBuffer::AddNoise(double start, double attack, double decayTime, double length, double gain,
                         bool bright, std::uint32_t seed) {
  const auto first = static_cast<std::size_t>(std::lround(start * rate_));
  const auto count = static_cast<std::size_t>(length * rate_);
  Lcg noise{seed};
  double previous = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double raw = noise.Next();
    // Halved because two neighbouring values can differ by almost 2.
    const double v = bright ? 0.5 * (raw - previous) : raw;
    previous = raw;
    const double env = std::min(1.0, t / attack) * std::exp(-t / decayTime);
    // The tail is faded to zero over the last tenth so nothing is cut off hard.
    const double tail = std::min(1.0, (count - i) / (0.1 * count + 1.0));
    Add(first + i, v * env * tail * gain);
  }
}

void MixBuffer::AddThump(double start, double hiHz, double loHz, double decayTime, double length,
                         double gain) {
  const auto first = static_cast<std::size_t>(std::lround(start * rate_));
  const auto count = static_cast<std::size_t>(length * rate_);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate_;
    // The pitch falls faster than the loudness: with a decayTime of 0.12, a fall from 160 to 48 Hz
    // is down to about 89 Hz after 0.036 s.
    const double hz = loHz + (hiHz - loHz) * std::exp(-t / (decayTime * 0.3));
    const double env = std::min(1.0, t / 0.002) * std::exp(-t / decayTime);
    // For 1000 samples the fade starts when 101 are left, and the last one is scaled by 1/101.
    const double tail = std::min(1.0, (count - i) / (0.1 * count + 1.0));
    Add(first + i, std::sin(kTwoPi * phase) * env * tail * gain);
    phase += hz / rate_;
  }
}

std::vector<std::int16_t> MixBuffer::ToPcm(double peak) const {
  double loudest = 0.0;
  for (double v : mix_) loudest = std::max(loudest, std::abs(v));
  // Quiet mixes are raised as well as loud ones lowered: a loudest value of 2.0 and a peak of 0.7
  // give a scale of about 11468. A silent mix gets 0 instead of a division by zero.
  const double scale = loudest > 0.0 ? std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest : 0.0;
  std::vector<std::int16_t> pcm(mix_.size());
  for (std::size_t i = 0; i < mix_.size(); ++i) {
    const double v = std::clamp(std::round(mix_[i] * scale), -32767.0, 32767.0);
    pcm[i] = static_cast<std::int16_t>(v);
  }
  return pcm;
}

}  // namespace fw::synth
