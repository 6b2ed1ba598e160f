// The byte form of a replay before compression. Each record starts with one
// op byte. Runs of frames with the same delta time and no input collapse into
// one count; delta times that are whole microseconds (the window's clock) are
// stored as the difference from the previous one; pointer positions and
// window sizes that are whole pixels as differences too, and from format 2 on
// pointer positions in sixteenths of a pixel (a finger's) as well. Everything
// else is stored exactly, because a replay must give back the very numbers
// the run used: format 1 keeps a fractional value's IEEE bits as the
// difference (XOR) from the channel's previous ones. Format 2 predicts a
// stick axis from its last two values (an axis steered toward a target eases
// in geometrically) and stores how far off the prediction was, in steps of
// the float grid; the records come in blocks (one per flush), each with those
// errors after its records, split into byte planes, so the deflater meets
// long runs of zero high bytes apart from the noisy low ones.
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
  std::int64_t lastSixteenths[2] = {};  // pointer x, y in sixteenths of a pixel (format 2)
  std::uint32_t axis[2][2] = {};  // each stick axis' last two values, as bits, newest first (format 2)
};

class ReplayEncoder {
 public:
  /// Format 1 is the canonical form a run's content digest is taken of.
  explicit ReplayEncoder(std::uint32_t formatVersion = ReplayHeader::kFormatVersion) : version_(formatVersion) {}
  void Header(const ReplayHeader& header);
  /// One frame of `dt` seconds begins.
  void Frame(double dt);
  void Record(const ReplayRecord& record);
  /// The same as an Input record of `event`, without building one.
  void Input(const InputEvent& event);
  /// Writes out frames held back in a run (and closes the block); call before taking the bytes.
  void FlushRun();
  /// Room for the bytes between two flushes, so recording allocates nothing on the frame.
  void Reserve(std::size_t bytes);

  std::vector<std::uint8_t>& bytes() { return out_; }

 private:
  std::vector<std::uint8_t>& ops() { return version_ >= 2 ? block_ : out_; }
  void Op(std::uint8_t op) { ops().push_back(op); }
  void WriteHeldFrames();
  void BeforeRecord();
  void WriteInput(const InputEvent& e);
  bool AxisNumber(float v, int channel);
  void Varint(std::uint64_t v);
  void Signed(std::int64_t v);
  void String(const std::string& s);
  void Number(float v, int channel);
  void Raw64(std::uint64_t v);

  std::uint32_t version_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> block_;       // format 2: the records of the block being written
  std::vector<std::uint32_t> residuals_;  // format 2: its axes' prediction errors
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
  /// A record (or a block) cut off by the end of the bytes ends the replay without a fault.
  std::optional<ReplayRecord> Next(std::string& error);
  bool atEnd() const { return p_ == end_ && !inBlock_; }
  std::uint64_t frames() const { return frames_; }
  /// The fault was the frame limit: the replay is too long rather than malformed.
  bool overFrameLimit() const { return overFrameLimit_; }

 private:
  bool Varint(std::uint64_t& v);
  bool Signed(std::int64_t& v);
  bool String(std::string& s, std::size_t max);
  bool Number(float& v, int channel);
  bool Raw64(std::uint64_t& v);
  bool OpenBlock();
  bool CloseBlock();
  template <typename Fail>
  std::optional<ReplayRecord> Record(Fail& fail);

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;  // of the bytes, or of the open block's records
  Limits limits_;
  std::uint32_t version_ = ReplayHeader::kFormatVersion;
  // Format 2's open block: its records end at end_, its planes follow.
  bool inBlock_ = false;
  const std::uint8_t* bytesEnd_ = nullptr;
  const std::uint8_t* planes_ = nullptr;
  std::uint64_t residualCount_ = 0;
  std::uint64_t residualNext_ = 0;
  ReplayCodecState state_;
  std::uint64_t frames_ = 0;
  bool truncated_ = false;
  bool overFrameLimit_ = false;
  std::string fault_;
};

}  // namespace fw
