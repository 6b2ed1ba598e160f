// A replay: what the simulation needs to play a run again and nothing else.
// The header names the simulation it came from and the state the run began
// in; the records are the frames in order, each with its delta time exactly
// as the clock used it and the input that reached the game during it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/input/input_event.h"

namespace fw {

/// The random source's whole state (xoshiro256**): the seed of one match.
using RandomState = std::array<std::uint64_t, 4>;

struct ReplayHeader {
  /// 2 stores stick axes as the error of a prediction, in byte planes per block, and finger positions in sixteenths of a pixel.
  static constexpr std::uint32_t kFormatVersion = 2;
  /// The oldest format still read.
  static constexpr std::uint32_t kOldestFormatVersion = 1;
  std::uint32_t formatVersion = kFormatVersion;
  /// The digest of the simulation's code and scene data, hex; a replay plays only on the same one.
  std::string simulation;
  std::string scene;       // the scene the run began in
  std::string language;    // the labels' language name
  std::uint64_t startFrame = 0;  // the engine's frame counter when the run's scene loaded
  bool loadedMidFrame = false;   // the scene loaded at the end of a frame: its first frame is startFrame + 1
  bool networkReachable = true;  // what the device said of the network when the run began
  int windowWidth = 1280;
  int windowHeight = 720;
  /// The stored integers the simulation reads, as they were when the run began.
  std::vector<std::pair<std::string, int>> prefs;
};

struct ReplayRecord {
  enum class Kind : std::uint8_t {
    Frame,    // `count` frames of `dt` seconds each; the input records after it belong to the last
    Input,    // `input` reached the game
    Suspend,  // the scene stands still from this frame on (`on`) or runs again
    Match,    // a match began with the random source in `random`
    End,      // the run ended here; nothing follows
  };
  static ReplayRecord Of(Kind kind) {
    ReplayRecord r;
    r.kind = kind;
    return r;
  }

  Kind kind = Kind::Frame;
  double dt = 0.0;
  std::uint64_t count = 1;
  InputEvent input;
  bool on = false;
  RandomState random{};
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayRecord> records;
  /// Ended with its End record; false for the readable part of an interrupted run.
  bool complete = false;

  std::uint64_t FrameCount() const;
  /// Sum of the frame times in seconds (real time, before any pause's time scale).
  double Seconds() const;
};

}  // namespace fw
