// The synthesiser's work surface: a float mix that notes and hits are added
// into, then scaled into 16-bit PCM. Internal to fw_audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw::synth {

enum class Wave { kSine, kTriangle, kSquare, kSaw };

/// How one note sounds. Times in seconds, gains linear.
struct Instrument {
  Wave wave = Wave::kSine;
  double attack = 0.005;   ///< never 0: an instant onset clicks
  double decay = 0.05;
  double sustain = 0.7;    ///< level held after the decay, 0..1
  double release = 0.05;   ///< fade after the note's length ends
  double cutoff = 0.0;     ///< one-pole low-pass corner in Hz; 0 = no filter
  double vibratoHz = 0.0;
  double vibratoDepth = 0.0;  ///< in semitones
  double detune = 0.0;        ///< a second oscillator this many semitones off; 0 = none
};

/// One tone whose pitch glides linearly from startHz to endHz over its length.
struct Tone {
  double start = 0.0;   ///< seconds from the clip's start
  double length = 0.1;  ///< seconds until the release begins
  double startHz = 440.0;
  double endHz = 440.0;
  double gain = 1.0;
};

/// Samples in a buffer of `seconds` at `sampleRate`: how a buffer given in
/// seconds is sized, so a clip's length can be known before it is rendered.
std::size_t FramesFor(double seconds, int sampleRate);

class MixBuffer {
 public:
  /// wrap: sound past the end is added at the start, so a looping clip joins up.
  MixBuffer(int sampleRate, double seconds, bool wrap);
  /// For loops that must be exactly this many samples long.
  MixBuffer(int sampleRate, std::size_t frames, bool wrap);

  int SampleRate() const { return rate_; }
  std::size_t Size() const { return mix_.size(); }

  void AddTone(const Instrument& instrument, const Tone& tone);
  /// A noise burst: attack then exponential decay (time constant in s);
  /// bright = true takes the noise's first difference for a hiss.
  void AddNoise(double start, double attack, double decayTime, double length, double gain,
                bool bright, std::uint32_t seed);
  /// A drum-like thump: a sine falling from hiHz to loHz with exponential decay.
  void AddThump(double start, double hiHz, double loHz, double decayTime, double length,
                double gain);

  /// Scales the mix so its peak sits at `peak` (0..1] of full scale and converts.
  std::vector<std::int16_t> ToPcm(double peak) const;

 private:
  void Add(std::size_t at, double value);

  int rate_;
  bool wrap_;
  std::vector<double> mix_;
};

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

}  // namespace fw::synth
