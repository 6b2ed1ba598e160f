// The byte form of a replay before compression. Each record starts with one
// op byte. Runs of frames with the same delta time and no input collapse into
// one count; delta times that are whole microseconds (the window's clock) are
// stored as the difference from the previous one; pointer positions and
// window sizes that are whole pixels as differences too. Everything else is
// stored exactly (IEEE bits, those of fractional values as the difference from
// the channel's previous ones, which keeps the sign and exponent bytes zero), because a replay must give back the very
// numbers the run used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/replay/replay.h"

namespace fw {

/// The file starts with these bytes and the format version, then one zlib stream.
inline constexpr char kReplayMagic[4] = {'K', 'R', 'P', 'L'};

/// What both sides remember from the records before, so each is stored as a difference.
struct ReplayCodecState {
  double lastDt = 0.0;
  std::int64_t lastMicros = 0;
  std::int64_t lastInt[6] = {};  // pointer x, pointer y, stick x, stick y, width, height
  std::uint32_t lastBits[6] = {};  // the same channels' last fractional values, as bits
};

class ReplayEncoder {
 public:
  void Header(const ReplayHeader& header);
  /// One frame of `dt` seconds begins.
  void Frame(double dt);
  void Record(const ReplayRecord& record);
  /// Writes out frames held back in a run; call before taking the bytes.
  void FlushRun();

  std::vector<std::uint8_t>& bytes() { return out_; }

 private:
  void Op(std::uint8_t op) { out_.push_back(op); }
  void Varint(std::uint64_t v);
  void Signed(std::int64_t v);
  void String(const std::string& s);
  void Number(float v, int channel);
  void Raw64(std::uint64_t v);

  std::vector<std::uint8_t> out_;
  ReplayCodecState state_;
  std::uint64_t heldFrames_ = 0;  // frames with lastDt and no input, not yet written
  bool anyFrame_ = false;
};

/// Reads the records back from decompressed bytes, refusing anything that is
/// not well formed. Never reads past the end, never trusts a length.
class ReplayDecoder {
 public:
  struct Limits {
    std::size_t maxString = 4096;
    std::size_t maxPrefs = 64;
    std::uint64_t maxFrames = 1'000'000;
  };
  ReplayDecoder(const std::uint8_t* data, std::size_t size, Limits limits) : begin_(data), p_(data), end_(data + size), limits_(limits) {}

  bool Header(ReplayHeader& header, std::string& error);
  /// The next record; nullopt at the end of the bytes or on a fault (then `error` is set).
  /// A record cut off by the end of the bytes ends the replay without a fault.
  std::optional<ReplayRecord> Next(std::string& error);
  bool atEnd() const { return p_ == end_; }
  std::uint64_t frames() const { return frames_; }
  /// The fault was the frame limit: the replay is too long rather than malformed.
  bool overFrameLimit() const { return overFrameLimit_; }

 private:
  bool Varint(std::uint64_t& v);
  bool Signed(std::int64_t& v);
  bool String(std::string& s, std::size_t max);
  bool Number(float& v, int channel);
  bool Raw64(std::uint64_t& v);

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  Limits limits_;
  ReplayCodecState state_;
  std::uint64_t frames_ = 0;
  bool truncated_ = false;
  bool overFrameLimit_ = false;
  std::string fault_;
};

}  // namespace fw
