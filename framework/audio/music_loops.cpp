/*
 * Renders four looping tunes from tables of bars. Each renderer builds its table, makes a
 * Sequencer as long as the table's bars, and walks them, adding bass, chords and lead through
 * AddNote and any drums or ticks straight into the mix. The Sequencer turns bars and beats into
 * seconds, and its mix wraps, so whatever rings past the last bar is heard at the start. The frame
 * counts come from the same tables, tempos and LoopFrames call as the renders, which keeps the two
 * equal.
 */
#include "framework/audio/music_loops.h"

#include <array>
#include <cmath>

#include "framework/audio/mix_buffer.h"

namespace fw::synth {
namespace {

// In the tables below, a bar's notes follow one another without overlapping and end within its
// four beats.
struct Note {
  double beat;   ///< from the start of its bar
  double beats;  ///< length
  int midi;
};

// The bass root is kept apart from the chord because it is played octaves lower and need not be
// the chord's lowest note.
struct Bar {
  std::array<int, 3> chord;  ///< MIDI notes of the triad
  int bassRoot;
  std::vector<Note> lead;
};

// Samples in `bars` bars of 4/4 at `bpm`: a loop's exact length.
std::size_t LoopFrames(int rate, double bpm, int bars) {
  const double secondsPerBeat = 60.0 / bpm;
  // Rounded once for the whole loop, so no error builds up from bar to bar: 8 bars at 66 bpm and
  // 44100 Hz come to 1282909.09 samples, giving 1282909.
  return static_cast<std::size_t>(std::lround(bars * 4 * secondsPerBeat * rate));
}

// Each tune's tempo, shared by its renderer and its length.
constexpr double kMatchBpm = 120.0, kMenuBpm = 84.0, kGameOverBpm = 66.0, kJingleBpm = 132.0;

// Holds a tune's tempo and its mix together, so that note times and the loop's length come from
// the same bpm.
class Sequencer {
 public:
  Sequencer(int rate, double bpm, int bars) : secondsPerBeat_(60.0 / bpm), mix_(rate, LoopFrames(rate, bpm, bars), true) {}

  // Bars and beats both count from 0: at 120 bpm, bar 1 beat 2.5 is (4 + 2.5) * 0.5 = 3.25 s.
  double At(int bar, double beat) const { return (bar * 4 + beat) * secondsPerBeat_; }
  double Beats(double beats) const { return beats * secondsPerBeat_; }
  MixBuffer& Mix() { return mix_; }

 private:
  double secondsPerBeat_;
  MixBuffer mix_;
};

// C major, I-V-vi-IV twice with a turnaround on V that leads back to the top.
std::vector<Bar> MatchBars() {
  const std::array<int, 3> C{60, 64, 67}, G{55, 59, 62}, Am{57, 60, 64}, F{53, 57, 60};
  return {
      {C, 36, {{0, .5, 76}, {.5, .5, 79}, {1, 1, 84}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 74}}},
      {G, 43, {{0, .5, 71}, {.5, .5, 74}, {1, 1.5, 79}, {2.5, .5, 77}, {3, .5, 76}, {3.5, .5, 74}}},
      {Am, 45, {{0, .5, 72}, {.5, .5, 76}, {1, 1, 81}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 72}}},
      {F, 41, {{0, 1, 69}, {1, .5, 72}, {1.5, .5, 77}, {2, 1, 76}, {3, 1, 74}}},
      {C, 36, {{0, .5, 76}, {.5, .5, 79}, {1, .5, 84}, {1.5, .5, 86}, {2, 1, 88}, {3, 1, 84}}},
      {G, 43, {{0, .5, 86}, {.5, .5, 83}, {1, 1, 79}, {2, .5, 81}, {2.5, .5, 83}, {3, 1, 86}}},
      {F, 41, {{0, 1, 84}, {1, .5, 81}, {1.5, .5, 77}, {2, 1, 81}, {3, .5, 84}, {3.5, .5, 81}}},
      {G, 43, {{0, 1.5, 79}, {1.5, .5, 77}, {2, .5, 76}, {2.5, .5, 74}, {3, .5, 71}, {3.5, .5, 74}}},
  };
}

// F major, slow and open: I-vi-IV-V twice, a long note or two per bar.
std::vector<Bar> MenuBars() {
  // Each triad is listed from low to high; the menu's arpeggio steps through it by index and
  // relies on that order.
  const std::array<int, 3> F{65, 69, 72}, Dm{62, 65, 69}, Bb{58, 62, 65}, C{60, 64, 67};
  return {
      {F, 41, {{0, 2, 77}, {2, 2, 76}}},
      {Dm, 38, {{0, 3, 74}, {3, 1, 72}}},
      {Bb, 34, {{0, 2, 70}, {2, 1, 74}, {3, 1, 77}}},
      {C, 36, {{0, 4, 76}}},
      {F, 41, {{0, 2, 81}, {2, 2, 79}}},
      {Dm, 38, {{0, 2, 77}, {2, 2, 74}}},
      {Bb, 34, {{0, 1, 74}, {1, 1, 77}, {2, 2, 79}}},
      {C, 36, {{0, 3, 76}, {3, 1, 72}}},
  };
}

// A minor, resigned but warm: i-VI-III-VII, then iv-i-VI-V back to the top.
std::vector<Bar> GameOverBars() {
  // E has its third, G sharp (56), at the bottom. That note lies outside the natural A minor scale
  // and pulls back to the A minor of the first bar; the last lead note, 68, is the same note an
  // octave higher.
  const std::array<int, 3> Am{57, 60, 64}, F{53, 57, 60}, C{60, 64, 67}, G{55, 59, 62}, Dm{62, 65, 69},
      E{56, 59, 64};
  return {
      {Am, 33, {{0, 1.5, 76}, {1.5, .5, 74}, {2, 2, 72}}},
      {F, 29, {{0, 1, 69}, {1, 1, 72}, {2, 2, 77}}},
      {C, 36, {{0, 1.5, 76}, {1.5, .5, 74}, {2, 2, 72}}},
      {G, 31, {{0, 2, 71}, {2, 1, 74}, {3, 1, 79}}},
      {Dm, 38, {{0, 1.5, 77}, {1.5, .5, 76}, {2, 2, 74}}},
      {Am, 33, {{0, 1, 72}, {1, 1, 76}, {2, 2, 81}}},
      {F, 29, {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}}},
      {E, 28, {{0, 3, 71}, {3, 1, 68}}},
  };
}

// C major at a run: I-IV-V-I with a rising hook in every bar.
std::vector<Bar> JingleBars() {
  const std::array<int, 3> C{60, 64, 67}, F{53, 57, 60}, G{55, 59, 62};
  // The last bar's lead stops at beat 3.5, which leaves half a beat of rest before the hook comes
  // round again.
  return {
      {C, 36, {{0, .5, 72}, {.5, .5, 76}, {1, .5, 79}, {1.5, .5, 84}, {2, 1, 83}, {3, 1, 79}}},
      {F, 41, {{0, .5, 77}, {.5, .5, 81}, {1, .5, 84}, {1.5, .5, 86}, {2, 1, 84}, {3, 1, 81}}},
      {G, 43, {{0, .5, 79}, {.5, .5, 83}, {1, .5, 86}, {1.5, .5, 91}, {2, 1, 89}, {3, 1, 86}}},
      {C, 36, {{0, 1, 88}, {1, .5, 84}, {1.5, .5, 79}, {2, 1.5, 84}}},
  };
}

// The same pitch at both ends means no glide. Start and length are given in beats and become
// seconds here, so a change of tempo moves every note with it, while the instruments' attack and
// release times stay as they are.
void AddNote(Sequencer& seq, const Instrument& in, int bar, double beat, double beats, int midi,
             double gain) {
  seq.Mix().AddTone(in, {seq.At(bar, beat), seq.Beats(beats), NoteHz(midi), NoteHz(midi), gain});
}

}  // namespace

std::vector<std::int16_t> RenderMatchMusic(int rate) {
  const auto bars = MatchBars();
  Sequencer seq(rate, kMatchBpm, static_cast<int>(bars.size()));
  // The values follow the order of Instrument's fields: wave, attack, decay, sustain, release,
  // cutoff, vibratoHz, vibratoDepth, detune. Reordering those fields would change these sounds
  // without a compile error.
  const Instrument bass{Wave::kTriangle, 0.005, 0.08, 0.6, 0.04, 900.0};
  // The two zeros skip the vibrato to reach the detune of 0.08 semitones, which makes the two
  // oscillators beat slowly against each other.
  const Instrument stab{Wave::kSquare, 0.004, 0.06, 0.3, 0.05, 1800.0, 0, 0, 0.08};
  const Instrument lead{Wave::kSquare, 0.008, 0.1, 0.55, 0.08, 3200.0, 5.5, 0.12};
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const Bar& bar = bars[b];
    // Bass: bouncing root and octave on the eighths, a fifth before the next bar.
    for (int e = 0; e < 8; ++e) {
      // Over a root of 36 the bar runs 36, 48, 36, 48, 36, 48, 36, 43. The test for 7 has to come
      // first, since 7 is odd and would otherwise get the octave.
      const int midi = e == 7 ? bar.bassRoot + 7 : bar.bassRoot + (e % 2 ? 12 : 0);
      // 0.4 beats is 0.2 s; with the 0.04 s release the note is over just before the next one at
      // 0.25 s.
      AddNote(seq, bass, b, e * 0.5, 0.4, midi, 0.55);
    }
    // Chords: short stabs on the off-beats keep it bouncy.
    for (double off : {0.5, 1.5, 2.5, 3.5})
      for (int midi : bar.chord) AddNote(seq, stab, b, off, 0.22, midi, 0.09);
    // Playing nine tenths of the written length lets repeated or neighbouring notes be heard
    // apart.
    for (const Note& n : bar.lead) AddNote(seq, lead, b, n.beat, n.beats * 0.9, n.midi, 0.22);
    // Drums.
    MixBuffer& mix = seq.Mix();
    // Odd bars get an extra kick on 2.5. In even bars the -1 stands for no kick, and the check
    // below must drop it before it is used as a time.
    for (double k : {0.0, 2.0, b % 2 ? 2.5 : -1.0})
      if (k >= 0) mix.AddThump(seq.At(b, k), 160.0, 48.0, 0.12, 0.35, 0.75);
    // Each backbeat hit is a noise burst over a short thump that gives it body. The seed changes
    // with bar and beat (102 and 104 in bar 0, 109 and 111 in bar 1), so no two bursts are the
    // same noise.
    for (double s : {1.0, 3.0}) {
      mix.AddNoise(seq.At(b, s), 0.002, 0.07, 0.25, 0.28, false, 101u + b * 7u + static_cast<unsigned>(s));
      mix.AddThump(seq.At(b, s), 260.0, 180.0, 0.05, 0.12, 0.2);
    }
    // Hits on the beat are louder than those between. b * 8 + h numbers the hits through the whole
    // tune, so each has its own seed.
    for (int h = 0; h < 8; ++h)
      mix.AddNoise(seq.At(b, h * 0.5), 0.001, 0.02, 0.06, h % 2 ? 0.12 : 0.2, true, 900u + b * 8u + h);
    // The beat is multiplied by 4 before the cast so the two hits get different seeds, 91 and 92;
    // a plain cast would make both beats 3. The second hit rings past the end and wraps into the
    // first bar.
    if (b == static_cast<int>(bars.size()) - 1)  // a little fill back to the top
      for (double f : {3.5, 3.75})
        mix.AddNoise(seq.At(b, f), 0.002, 0.06, 0.2, 0.22, false, 77u + static_cast<unsigned>(f * 4));
  }
  return seq.Mix().ToPcm(0.7);
}

std::vector<std::int16_t> RenderMenuMusic(int rate) {
  const auto bars = MenuBars();
  Sequencer seq(rate, kMenuBpm, static_cast<int>(bars.size()));
  // The pad's release runs over the bar line; the wrap carries the last one into bar 1.
  const Instrument pad{Wave::kTriangle, 0.4, 0.5, 0.7, 0.9, 1200.0, 0, 0, 0.1};
  // No cutoff is given, which turns the filter off; a sine has no overtones for it to remove.
  const Instrument arp{Wave::kSine, 0.006, 0.2, 0.3, 0.25};
  const Instrument bass{Wave::kSine, 0.02, 0.3, 0.8, 0.3};
  const Instrument lead{Wave::kTriangle, 0.05, 0.3, 0.6, 0.4, 2400.0, 4.5, 0.1};
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const Bar& bar = bars[b];
    // Played an octave below the table, which leaves the written register to the arpeggio. 3.6
    // beats last about 2.57 s and the release adds 0.9 s, so each chord overlaps the next bar by
    // about 0.6 s.
    for (int midi : bar.chord) AddNote(seq, pad, b, 0.0, 3.6, midi - 12, 0.12);
    AddNote(seq, bass, b, 0.0, 1.8, bar.bassRoot, 0.4);
    // The second half of the bar moves to the fifth, a little softer than the root.
    AddNote(seq, bass, b, 2.0, 1.8, bar.bassRoot + 7, 0.3);
    for (int e = 0; e < 8; ++e) {
      // The steps run 0, 1, 2, 1, and the second half repeats them an octave up: the F bar plays
      // 65, 69, 72, 69, 77, 81, 84, 81.
      const int step = (e % 4 == 3) ? 1 : e % 4;  // up and back down the triad
      AddNote(seq, arp, b, e * 0.5, 0.45, bar.chord[step] + (e >= 4 ? 12 : 0), 0.1);
    }
    for (const Note& n : bar.lead) AddNote(seq, lead, b, n.beat, n.beats * 0.95, n.midi, 0.16);
    // A very quiet tick halfway through each beat keeps the pulse.
    for (int q = 0; q < 4; ++q)
      seq.Mix().AddNoise(seq.At(b, q + 0.5), 0.001, 0.015, 0.05, 0.04, true, 500u + b * 4u + q);
  }
  return seq.Mix().ToPcm(0.6);
}

std::vector<std::int16_t> RenderGameOverMusic(int rate) {
  const auto bars = GameOverBars();
  Sequencer seq(rate, kGameOverBpm, static_cast<int>(bars.size()));
  // Long pads under a music box: nothing that sounds like the match is still on.
  const Instrument pad{Wave::kTriangle, 0.6, 0.6, 0.7, 1.0, 900.0, 0, 0, 0.08};
  const Instrument bass{Wave::kSine, 0.05, 0.4, 0.7, 0.5};
  // With a sustain of 0 a note dies away by itself in about 0.6 s, however long it is written.
  // Only shorter ones reach their release while still sounding: half a beat here is about 0.45 s,
  // where the level is still near 0.25.
  const Instrument box{Wave::kSine, 0.004, 0.6, 0.0, 0.4};
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const Bar& bar = bars[b];
    // 3.7 beats and the 1 s release last about 4.36 s against a bar of 3.64 s, so neighbouring
    // chords blend.
    for (int midi : bar.chord) AddNote(seq, pad, b, 0.0, 3.7, midi - 12, 0.1);
    AddNote(seq, bass, b, 0.0, 3.5, bar.bassRoot, 0.35);
    for (const Note& n : bar.lead) {
      AddNote(seq, box, b, n.beat, n.beats, n.midi, 0.2);
      AddNote(seq, box, b, n.beat, n.beats, n.midi + 12, 0.05);  // the box's bright overtone
    }
  }
  // The lowest peak of the four tunes, so this one has the smallest maximum level.
  return seq.Mix().ToPcm(0.5);
}

std::vector<std::int16_t> RenderVideoJingle(int rate) {
  const auto bars = JingleBars();
  Sequencer seq(rate, kJingleBpm, static_cast<int>(bars.size()));
  const Instrument bass{Wave::kTriangle, 0.005, 0.06, 0.6, 0.04, 1000.0};
  const Instrument bell{Wave::kSine, 0.003, 0.25, 0.2, 0.15};
  const Instrument lead{Wave::kSquare, 0.006, 0.08, 0.5, 0.06, 3600.0, 6.0, 0.1};
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const Bar& bar = bars[b];
    // Root on beats 0 and 2, fifth on 1 and 3: over C that is 36, 43, 36, 43.
    for (int q = 0; q < 4; ++q) AddNote(seq, bass, b, q, 0.45, bar.bassRoot + (q % 2 ? 7 : 0), 0.5);
    // The chords fall between the bass notes and an octave above the table, out of the bass's way.
    for (double off : {0.5, 1.5, 2.5, 3.5})
      for (int midi : bar.chord) AddNote(seq, bell, b, off, 0.2, midi + 12, 0.06);
    for (const Note& n : bar.lead) AddNote(seq, lead, b, n.beat, n.beats * 0.85, n.midi, 0.2);
    MixBuffer& mix = seq.Mix();
    for (double k : {0.0, 2.0}) mix.AddThump(seq.At(b, k), 150.0, 50.0, 0.1, 0.3, 0.6);
    // As in the match tune, the beat is accented and every hit has its own seed, here 1300 to
    // 1331.
    for (int h = 0; h < 8; ++h)
      mix.AddNoise(seq.At(b, h * 0.5), 0.001, 0.02, 0.05, h % 2 ? 0.1 : 0.16, true, 1300u + b * 8u + h);
  }
  return seq.Mix().ToPcm(0.65);
}

// Builds the note table just to count its bars, so adding a bar changes this length and the render
// together.
std::size_t MatchMusicFrames(int rate) { return LoopFrames(rate, kMatchBpm, static_cast<int>(MatchBars().size())); }
std::size_t MenuMusicFrames(int rate) { return LoopFrames(rate, kMenuBpm, static_cast<int>(MenuBars().size())); }
std::size_t GameOverMusicFrames(int rate) {
  return LoopFrames(rate, kGameOverBpm, static_cast<int>(GameOverBars().size()));
}
// At 44100 Hz, 4 bars at 132 bpm come to 320727 samples, about 7.27 s.
std::size_t VideoJingleFrames(int rate) { return LoopFrames(rate, kJingleBpm, static_cast<int>(JingleBars().size())); }

}  // namespace fw::synth
