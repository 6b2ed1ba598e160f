/*
 * Packs replay records into a compact byte stream and reads them back. Each record is an op byte
 * followed by its fields, and most numbers are stored relative to the state_ that encoder and
 * decoder carry forward, so both must update it in the same order or later values come out wrong.
 * In format 2 records gather in block_ and stick errors in residuals_ until FlushRun writes both
 * as one block. The decoder needs Header first, which sets version_, and then gives one record per
 * Next call until nullopt, with an error text if the bytes are malformed.
 */
#include "framework/replay/replay_codec.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace fw {
namespace {

// These values are the stored format, so renumbering one makes existing replays unreadable. The
// same holds for the input kinds, which are stored as an offset from kInputBase.
enum Op : std::uint8_t {
  kFrameSame = 0x01,   // one frame, the previous delta time
  kFrameRun = 0x02,    // varint n: n frames, the previous delta time, no input
  kFrameMicros = 0x03, // signed varint: whole microseconds, minus the previous ones
  kFrameRaw = 0x04,    // 8 bytes: the delta time's bits
  kSuspendOn = 0x05,
  kSuspendOff = 0x06,
  kMatch = 0x07,       // 4 x 8 bytes: the random source's state
  kEnd = 0x08,
  kInputBase = 0x10,   // + the input kind
};

// Each channel keeps its own last values in state_. kStickY must directly follow kStickX, because
// the axis history is indexed by channel - kStickX.
enum Channel { kPointerX, kPointerY, kStickX, kStickY, kWidth, kHeight };

constexpr std::int64_t kMaxExactInt = 1 << 24;  // every whole float up to here is exact

// Gives whole microseconds only if dividing them by 1e6, as the decoder does, yields dt again.
// 0.016667 passes as 16667; 1.0 / 60 also rounds to 16667 but does not come back equal, so it is
// stored as raw bits.
std::optional<std::int64_t> Micros(double dt) {
  // Written as a negated range so that NaN is turned away too.
  if (!(dt >= 0.0 && dt < 1000.0)) return std::nullopt;
  const double us = std::round(dt * 1e6);
  if (static_cast<double>(us) / 1e6 != dt) return std::nullopt;
  return static_cast<std::int64_t>(us);
}

bool WholeNumber(float v) {
  // Negative zero is refused because an integer would lose its sign. NaN fails the trunc
  // comparison and infinity the size limit.
  return std::bit_cast<std::uint32_t>(v) != 0x80000000u && std::trunc(v) == v && std::fabs(v) < kMaxExactInt;
}

bool IsAxis(int channel) { return channel == kStickX || channel == kStickY; }
bool IsPointerChannel(int channel) { return channel == kPointerX || channel == kPointerY; }

// Format 2's number tags beside format 1's (even: a whole number; 1: bits XOR the last).
constexpr std::uint64_t kTagPredicted = 3;   // the axis' prediction error, in the block's planes
constexpr std::uint64_t kTagSame = 5;        // the axis' last value again
constexpr std::uint64_t kTagSixteenths = 7;  // a pointer position in sixteenths of a pixel, as a difference

// One plane for each byte of a 32-bit error.
constexpr int kPlanes = 4;

// Floats as integers in their order (-0 just below +0): neighbours on the float grid differ by 1.
std::int64_t Ordered(std::uint32_t bits) {
  // +0 maps to 0, -0 to -1 and the negative number nearest zero to -2, so subtracting two results
  // counts the float steps between them.
  return bits & 0x80000000u ? -static_cast<std::int64_t>(bits & 0x7fffffffu) - 1 : static_cast<std::int64_t>(bits);
}
std::optional<std::uint32_t> FromOrdered(std::int64_t o) {
  // The 2^32 float patterns fill exactly this range; a damaged error could lead outside it.
  if (o < -static_cast<std::int64_t>(0x80000000ll) || o > 0x7fffffffll) return std::nullopt;
  return o < 0 ? static_cast<std::uint32_t>(-(o + 1)) | 0x80000000u : static_cast<std::uint32_t>(o);
}
// Puts the sign in the lowest bit so that small differences stay small either way: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t d) { return (static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63); }
// The right-hand term is 0 for even u and all ones for odd u: 3 gives 1 with its bits flipped,
// which is -2.
std::int64_t UnZigZag(std::uint64_t u) { return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1)); }

// An axis easing toward its target shrinks by about the same ratio each step:
// the next value is the last times that ratio. Anything else (a sign change,
// a growing value) predicts the last value again. IEEE double arithmetic,
// rounded once to float, gives every build the same prediction.
std::uint32_t PredictAxis(const std::uint32_t history[2]) {
  const float last = std::bit_cast<float>(history[0]);
  const float before = std::bit_cast<float>(history[1]);
  if (!(std::isfinite(last) && std::isfinite(before)) || last == 0.0f || before == 0.0f ||
      std::signbit(last) != std::signbit(before))
    return history[0];
  // After 0.5 and then 0.25 the ratio is 0.5 and the prediction 0.125.
  const double ratio = static_cast<double>(last) / static_cast<double>(before);
  if (ratio > 1.0) return history[0];
  return std::bit_cast<std::uint32_t>(static_cast<float>(static_cast<double>(last) * ratio));
}

void Remember(std::uint32_t history[2], std::uint32_t bits) {
  // The newest value sits at index 0, so the old one must move up before it is overwritten.
  history[1] = history[0];
  history[0] = bits;
}

// A pointer position that is an exact number of sixteenths of a pixel, and small enough to stay exact.
std::optional<std::int64_t> Sixteenths(float v) {
  // Multiplying by 16 changes only the exponent, so no digits are lost: 100.25 becomes 1604, while
  // 10.1 leaves a fraction and is refused.
  const float s = v * 16.0f;
  if (!(std::fabs(s) < kMaxExactInt) || std::trunc(s) != s || std::bit_cast<std::uint32_t>(v) == 0x80000000u)
    return std::nullopt;
  return static_cast<std::int64_t>(s);
}

bool IsPointer(InputEvent::Kind k) {
  return k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerMove || k == InputEvent::Kind::PointerUp;
}
bool IsText(InputEvent::Kind k) {
  using K = InputEvent::Kind;
  return k == K::KeyDown || k == K::KeyUp || k == K::Text || k == K::Composition || k == K::Click || k == K::Focus;
}

}  // namespace

// --- Encoder

namespace {
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
  // 0x02.
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}
}  // namespace

void ReplayEncoder::Varint(std::uint64_t v) { PutVarint(ops(), v); }

void ReplayEncoder::Signed(std::int64_t v) {
  // Zigzag before the varint, or -1 would take ten bytes instead of one.
  Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void ReplayEncoder::String(const std::string& s) {
  Varint(s.size());
  ops().insert(ops().end(), s.begin(), s.end());
}

void ReplayEncoder::Raw64(std::uint64_t v) {
  // Low byte first on every machine, matching the decoder's Raw64.
  for (int i = 0; i < 8; ++i) ops().push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Whole numbers as a difference from the channel's last whole number (low bit 0);
// anything else as a lone 1 and its bits XOR the channel's last such bits, high byte first.
bool ReplayEncoder::AxisNumber(float v, int channel) {
  // Tries the forms only axes have. On false, Number must still write v itself, but the history
  // has already taken v in, just as the decoder's remember() does for those forms.
  std::uint32_t* history = state_.axis[channel - kStickX];
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  // A repeat leaves the history unshifted, here and in the decoder, so the ratio for the next
  // prediction survives.
  if (bits == history[0]) {
    Varint(kTagSame);
    return true;
  }
  if (WholeNumber(v)) {
    Remember(history, bits);
    return false;  // as a whole number
  }
  // The prediction must come before Remember, from the history the decoder will have at this
  // point. With 0.125 predicted and the next float below it recorded, the miss is -1 and is stored
  // as 1.
  const std::int64_t miss = Ordered(bits) - Ordered(PredictAxis(history));
  Remember(history, bits);
  const std::uint64_t z = ZigZag(miss);
  if (z > 0xffffffffu) return false;  // beyond the planes' four bytes: as bits
  Varint(kTagPredicted);
  // Only the tag goes among the records; the decoder pairs errors with tags by their order.
  residuals_.push_back(static_cast<std::uint32_t>(z));
  return true;
}

void ReplayEncoder::Number(float v, int channel) {
  if (version_ >= 2 && IsAxis(channel) && AxisNumber(v, channel)) return;
  if (WholeNumber(v)) {
    const auto whole = static_cast<std::int64_t>(v);
    const std::int64_t d = whole - state_.lastInt[channel];
    state_.lastInt[channel] = whole;
    // The extra shift leaves the low bit 0, which sets whole numbers apart from the odd tags: from
    // 100 to 103 the difference 3 becomes 6 and is stored as 12.
    Varint(((static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63)) << 1);
    return;
  }
  if (version_ >= 2 && IsPointerChannel(channel)) {
    // Whole pixels took the branch above and left lastSixteenths alone, so this difference is from
    // the last fractional position: 100.25 to 100.5 is 1604 to 1608, a difference of 4.
    if (auto s = Sixteenths(v)) {
      Varint(kTagSixteenths);
      Signed(*s - state_.lastSixteenths[channel]);
      state_.lastSixteenths[channel] = *s;
      return;
    }
  }
  Varint(1);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t x = bits ^ state_.lastBits[channel];
  state_.lastBits[channel] = bits;
  // Values close to each other share their sign, exponent and leading digits, so the XOR's high
  // bytes, written first, tend to be zero.
  for (int i = 3; i >= 0; --i) ops().push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

void ReplayEncoder::Reserve(std::size_t bytes) {
  out_.reserve(bytes);
  if (version_ >= 2) {
    block_.reserve(bytes);
    // A stick record with two predicted axes takes at least four bytes in block_ and two entries
    // here, so half as many entries keep pace.
    residuals_.reserve(bytes / 2);
  }
}

void ReplayEncoder::Header(const ReplayHeader& h) {
  // The header comes before any block: written as format 1 writes, straight out.
  const std::uint32_t version = version_;
  // While this is 1, ops() is the output itself rather than the block. The saved version, not this
  // 1, is the number written.
  version_ = 1;
  Varint(version);
  String(h.simulation);
  String(h.scene);
  String(h.language);
  Varint(h.startFrame);
  // Bit 0 is the mid-frame load, bit 1 the network; the decoder refuses flags above 3.
  Varint((h.loadedMidFrame ? 1u : 0u) | (h.networkReachable ? 2u : 0u));
  Varint(static_cast<std::uint64_t>(h.windowWidth));
  Varint(static_cast<std::uint64_t>(h.windowHeight));
  Varint(h.prefs.size());
  for (const auto& [key, value] : h.prefs) {
    String(key);
    Signed(value);
  }
  version_ = version;
}

void ReplayEncoder::WriteHeldFrames() {
  // A single frame needs just its op byte; a longer run adds a count.
  if (heldFrames_ == 1) Op(kFrameSame);
  if (heldFrames_ > 1) {
    Op(kFrameRun);
    Varint(heldFrames_);
  }
  heldFrames_ = 0;
}

void ReplayEncoder::FlushRun() {
  // Held frames come first so that they land in this block, ahead of whatever is recorded next.
  WriteHeldFrames();
  // Format 1 has already written straight to the output. An empty block is not written because the
  // decoder rejects one.
  if (version_ < 2 || block_.empty()) return;
  // The block: its records' length, its errors' count, the records, then the errors' bytes, lowest plane first.
  PutVarint(out_, block_.size());
  PutVarint(out_, residuals_.size());
  out_.insert(out_.end(), block_.begin(), block_.end());
  for (int plane = 0; plane < kPlanes; ++plane)
    for (std::uint32_t r : residuals_) out_.push_back(static_cast<std::uint8_t>(r >> (8 * plane)));
  // Only the buffers are emptied. state_ runs on across blocks, so a block can be decoded only
  // after those before it.
  block_.clear();
  residuals_.clear();
}

void ReplayEncoder::Frame(double dt) {
  // Bits are compared so that 0.0 and -0.0 stay distinct. anyFrame_ makes the first frame carry
  // its time even if it equals the initial lastDt, since the decoder refuses a repeat before any
  // frame.
  if (anyFrame_ && std::bit_cast<std::uint64_t>(dt) == std::bit_cast<std::uint64_t>(state_.lastDt)) {
    ++heldFrames_;
    return;
  }
  // The held frames stand for the old delta time, so they must be written before a new one.
  WriteHeldFrames();
  anyFrame_ = true;
  state_.lastDt = dt;
  if (auto us = Micros(dt)) {
    Op(kFrameMicros);
    // A step from 16667 to 16668 microseconds is stored as 2, making the whole frame two bytes.
    Signed(*us - state_.lastMicros);
    state_.lastMicros = *us;
  } else {
    Op(kFrameRaw);
    Raw64(std::bit_cast<std::uint64_t>(dt));
  }
}

void ReplayEncoder::Record(const ReplayRecord& r) {
  using K = ReplayRecord::Kind;
  if (r.kind == K::Frame) {
    // Frames go through one by one so that they join a run already being held.
    for (std::uint64_t i = 0; i < r.count; ++i) Frame(r.dt);
    return;
  }
  BeforeRecord();
  switch (r.kind) {
    case K::Suspend: Op(r.on ? kSuspendOn : kSuspendOff); break;
    case K::Match:
      Op(kMatch);
      for (std::uint64_t w : r.random) Raw64(w);
      break;
    case K::End: Op(kEnd); break;
    case K::Input: WriteInput(r.input); break;
    case K::Frame: break;
  }
}

void ReplayEncoder::Input(const InputEvent& e) {
  BeforeRecord();
  WriteInput(e);
}

void ReplayEncoder::BeforeRecord() {
  // A record after held frames belongs to the last of them: it is written out on its own.
  if (heldFrames_ > 0) {
    // With five frames held, this writes a run of four, then one single frame, and the record that
    // follows attaches to that one. With one held, no run is written.
    --heldFrames_;
    WriteHeldFrames();
    Op(kFrameSame);
  }
}

void ReplayEncoder::WriteInput(const InputEvent& e) {
  // A kind that matches no branch below is stored as this byte alone.
  Op(static_cast<std::uint8_t>(kInputBase + static_cast<std::uint8_t>(e.kind)));
  if (IsPointer(e.kind)) {
    Varint(static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.id)));
    Number(e.x, kPointerX);
    Number(e.y, kPointerY);
  } else if (e.kind == InputEvent::Kind::Stick) {
    Varint(static_cast<std::uint64_t>(e.id));
    Number(e.x, kStickX);
    Number(e.y, kStickY);
  } else if (e.kind == InputEvent::Kind::WindowSize) {
    Number(e.x, kWidth);
    Number(e.y, kHeight);
  } else if (IsText(e.kind)) {
    String(e.text);
  }
}

// --- Decoder

bool ReplayDecoder::Varint(std::uint64_t& v) {
  // Running out of bytes sets truncated_, while a malformed number sets fault_; Next relies on the
  // difference to tell an interrupted run from a damaged one.
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p_ == end_) {
      truncated_ = true;
      return false;
    }
    const std::uint8_t b = *p_++;
    // The tenth byte has room for only bit 63, so anything above 1 would overflow or run on.
    if (shift == 63 && b > 1) break;
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  fault_ = "a number runs past 64 bits";
  return false;
}

bool ReplayDecoder::Signed(std::int64_t& v) {
  std::uint64_t u = 0;
  if (!Varint(u)) return false;
  v = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
  return true;
}

bool ReplayDecoder::String(std::string& s, std::size_t max) {
  std::uint64_t n = 0;
  if (!Varint(n)) return false;
  // The limit is checked before the remaining bytes, so an absurd length is reported as a fault
  // rather than as a cut-off replay.
  if (n > max) {
    fault_ = "a text of " + std::to_string(n) + " bytes (at most " + std::to_string(max) + ")";
    return false;
  }
  // Compares lengths instead of forming p_ + n, which a large n could push far past the buffer.
  if (static_cast<std::uint64_t>(end_ - p_) < n) {
    truncated_ = true;
    return false;
  }
  s.assign(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return true;
}

bool ReplayDecoder::Raw64(std::uint64_t& v) {
  if (end_ - p_ < 8) {
    truncated_ = true;
    return false;
  }
  v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
  p_ += 8;
  return true;
}

bool ReplayDecoder::Number(float& v, int channel) {
  std::uint64_t tag = 0;
  if (!Varint(tag)) return false;
  // Null for channels other than the stick axes, which keep no history.
  std::uint32_t* history = IsAxis(channel) ? state_.axis[channel - kStickX] : nullptr;
  auto remember = [&] {
    if (history) Remember(history, std::bit_cast<std::uint32_t>(v));
  };
  if (version_ >= 2 && history && tag == kTagSame) {
    v = std::bit_cast<float>(history[0]);
    return true;
  }
  if (version_ >= 2 && history && tag == kTagPredicted) {
    // The tags in the records may not ask for more errors than the block announced.
    if (residualNext_ >= residualCount_) {
      fault_ = "more axis values than the block holds";
      return false;
    }
    std::uint32_t z = 0;
    // Each plane holds one byte of every error: with three errors, the bytes of error 1 are at
    // offsets 1, 4, 7 and 10.
    for (int plane = 0; plane < kPlanes; ++plane)
      z |= static_cast<std::uint32_t>(planes_[plane * residualCount_ + residualNext_]) << (8 * plane);
    ++residualNext_;
    // Repeats the encoder's prediction from the same history and adds the stored miss, so
    // remember() may only run afterwards.
    const auto bits = FromOrdered(Ordered(PredictAxis(history)) + UnZigZag(z));
    if (!bits) {
      fault_ = "an axis value out of range";
      return false;
    }
    v = std::bit_cast<float>(*bits);
    remember();
    return true;
  }
  if (version_ >= 2 && IsPointerChannel(channel) && tag == kTagSixteenths) {
    std::int64_t d = 0;
    if (!Signed(d)) return false;
    const std::int64_t s = state_.lastSixteenths[channel] + d;
    if (s <= -kMaxExactInt || s >= kMaxExactInt) {
      fault_ = "a coordinate out of range";
      return false;
    }
    state_.lastSixteenths[channel] = s;
    // Exact, because a whole number below 2^24 fits a float and dividing by 16 changes only its
    // exponent.
    v = static_cast<float>(s) / 16.0f;
    return true;
  }
  if (tag == 1) {
    if (end_ - p_ < 4) {
      truncated_ = true;
      return false;
    }
    std::uint32_t x = 0;
    for (int i = 0; i < 4; ++i) x = (x << 8) | p_[i];
    p_ += 4;
    const std::uint32_t bits = x ^ state_.lastBits[channel];
    state_.lastBits[channel] = bits;
    v = std::bit_cast<float>(bits);
    remember();
    return true;
  }
  // Also catches format 2's tags in a format 1 replay or on a channel they do not belong to.
  if (tag & 1) {
    fault_ = "a number with an unknown form";
    return false;
  }
  // Drops the whole-number marker, then undoes the zigzag: 12 gives 6, which gives 3.
  const std::uint64_t u = tag >> 1;
  const auto d = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
  const std::int64_t whole = state_.lastInt[channel] + d;
  if (whole <= -kMaxExactInt || whole >= kMaxExactInt) {
    fault_ = "a coordinate out of range";
    return false;
  }
  state_.lastInt[channel] = whole;
  v = static_cast<float>(whole);
  remember();
  return true;
}

bool ReplayDecoder::OpenBlock() {
  std::uint64_t length = 0, count = 0;
  if (!Varint(length) || !Varint(count)) return false;
  // The check below subtracts and divides because count * 4 could wrap around for a huge count.
  const auto left = static_cast<std::uint64_t>(end_ - p_);
  // Next closes a block after reading its last record, so one without records would never be
  // closed.
  if (length == 0) {
    fault_ = "an empty block";
    return false;
  }
  // A block that goes past the bytes is the one a crash cut off.
  if (length > left || count > (left - length) / kPlanes) {
    truncated_ = true;
    return false;
  }
  // From here end_ marks the end of the block's records, so no read can stray into the error
  // planes behind them; CloseBlock puts the real end back.
  bytesEnd_ = end_;
  end_ = p_ + length;
  planes_ = end_;
  residualCount_ = count;
  residualNext_ = 0;
  inBlock_ = true;
  return true;
}

bool ReplayDecoder::CloseBlock() {
  // Leftover errors mean that the records and the planes do not belong together.
  if (residualNext_ != residualCount_) {
    fault_ = "axis values the block's records do not use";
    return false;
  }
  // Steps over the planes to the next block: three errors take 12 bytes.
  p_ = planes_ + residualCount_ * kPlanes;
  end_ = bytesEnd_;
  inBlock_ = false;
  return true;
}

bool ReplayDecoder::Header(ReplayHeader& h, std::string& error) {
  std::uint64_t version = 0, start = 0, flags = 0, w = 0, hgt = 0, prefs = 0;
  constexpr std::size_t kShort = 256;
  // The chain reads the fields in the order the encoder writes them and stops at the first
  // failure.
  const bool ok = Varint(version) && String(h.simulation, kShort) && String(h.scene, kShort) &&
                  String(h.language, kShort) && Varint(start) && Varint(flags) && Varint(w) &&
                  Varint(hgt) && Varint(prefs);
  if (!ok) {
    error = truncated_ ? "the header is cut off" : "the header is malformed: " + fault_;
    return false;
  }
  if (version < ReplayHeader::kOldestFormatVersion || version > ReplayHeader::kFormatVersion) {
    error = "replay format version " + std::to_string(version) + " is not known to this game";
    return false;
  }
  if (w == 0 || hgt == 0 || w > 65536 || hgt > 65536 || prefs > limits_.maxPrefs || flags > 3) {
    error = "the header is malformed: window size or stored values out of range";
    return false;
  }
  h.formatVersion = static_cast<std::uint32_t>(version);
  // Number and Next depend on this, so no record can be read properly before the header.
  version_ = h.formatVersion;
  h.startFrame = start;
  h.loadedMidFrame = (flags & 1) != 0;
  h.networkReachable = (flags & 2) != 0;
  h.windowWidth = static_cast<int>(w);
  h.windowHeight = static_cast<int>(hgt);
  h.prefs.clear();
  for (std::uint64_t i = 0; i < prefs; ++i) {
    std::string key;
    std::int64_t value = 0;
    if (!String(key, kShort) || !Signed(value)) {
      error = truncated_ ? "the header is cut off" : "the header is malformed: " + fault_;
      return false;
    }
    // Checked while still 64 bits wide, since the narrowing below would silently change the value.
    if (value < INT32_MIN || value > INT32_MAX) {
      error = "the header is malformed: stored value '" + key + "' out of range";
      return false;
    }
    h.prefs.emplace_back(std::move(key), static_cast<int>(value));
  }
  return true;
}

std::optional<ReplayRecord> ReplayDecoder::Next(std::string& error) {
  const std::uint8_t* start = p_;
  auto fail = [&](const std::string& why) -> std::optional<ReplayRecord> {
    // Outside a block, missing bytes mean an interrupted run, which ends with `error` untouched.
    // Inside one, the block's full length was known to be present, so running out is damage.
    if (truncated_ && !inBlock_) {
      p_ = end_;  // a record cut off at the end: the replay stops before it
      return std::nullopt;
    }
    error = "malformed record at byte " + std::to_string(start - begin_) + ": " +
            (truncated_ ? std::string("a record runs past its block") : why);
    return std::nullopt;
  };
  if (version_ >= 2 && !inBlock_) {
    if (p_ == end_) return std::nullopt;
    if (!OpenBlock()) return fail(fault_);
  }
  if (p_ == end_) return std::nullopt;
  std::optional<ReplayRecord> record = Record(fail);
  // Closing happens with the block's last record, so the next call starts at a block header or at
  // the end. If the errors do not add up, that record is refused as well.
  if (record && inBlock_ && p_ == end_ && !CloseBlock()) return fail(fault_);
  return record;
}

template <typename Fail>
std::optional<ReplayRecord> ReplayDecoder::Record(Fail& fail) {
  // Next has checked that at least this byte is there.
  const std::uint8_t op = *p_++;
  ReplayRecord r;
  using K = ReplayRecord::Kind;
  auto frames = [&](std::uint64_t n) -> bool {
    // frames_ grows only past this check and so stays within the limit; adding n first could wrap
    // around for a huge count.
    if (n > limits_.maxFrames - frames_) {
      fault_ = "more than " + std::to_string(limits_.maxFrames) + " frames";
      overFrameLimit_ = true;
      return false;
    }
    frames_ += n;
    return true;
  };
  switch (op) {
    case kFrameSame:
    case kFrameRun: {
      std::uint64_t n = 1;
      if (op == kFrameRun && !Varint(n)) return fail(fault_);
      // There is no delta time to repeat yet.
      if (frames_ == 0) return fail("a repeated frame before any frame");
      if (n == 0 || !frames(n)) return fail(n == 0 ? "an empty run of frames" : fault_);
      r.kind = K::Frame;
      r.dt = state_.lastDt;
      r.count = n;
      return r;
    }
    case kFrameMicros: {
      std::int64_t d = 0;
      if (!Signed(d)) return fail(fault_);
      const std::int64_t us = state_.lastMicros + d;
      if (us < 0 || us > 1'000'000'000) return fail("a frame time out of range");
      state_.lastMicros = us;
      // The same division that Micros tested when encoding, so the delta time comes back equal to
      // the recorded one.
      state_.lastDt = static_cast<double>(us) / 1e6;
      if (!frames(1)) return fail(fault_);
      r.kind = K::Frame;
      r.dt = state_.lastDt;
      return r;
    }
    case kFrameRaw: {
      std::uint64_t bits = 0;
      if (!Raw64(bits)) return fail(fault_);
      const double dt = std::bit_cast<double>(bits);
      if (!std::isfinite(dt) || dt < 0.0) return fail("a frame time that is not a finite positive number");
      state_.lastDt = dt;
      if (!frames(1)) return fail(fault_);
      r.kind = K::Frame;
      r.dt = dt;
      return r;
    }
    case kSuspendOn:
    case kSuspendOff:
      r.kind = K::Suspend;
      r.on = op == kSuspendOn;
      return r;
    case kMatch:
      r.kind = K::Match;
      for (std::uint64_t& w : r.random)
        if (!Raw64(w)) return fail(fault_);
      return r;
    case kEnd:
      r.kind = K::End;
      return r;
    default:
      break;
  }
  // Keeps the cast below within the known input kinds.
  if (op < kInputBase || op >= kInputBase + InputEvent::kKindCount)
    return fail("unknown record type " + std::to_string(op));
  // Input belongs to the frame record before it, so one must exist.
  if (frames_ == 0) return fail("input before the first frame");
  r.kind = K::Input;
  InputEvent& e = r.input;
  e.kind = static_cast<InputEvent::Kind>(op - kInputBase);
  std::uint64_t id = 0;
  if (IsPointer(e.kind)) {
    if (!Varint(id) || !Number(e.x, kPointerX) || !Number(e.y, kPointerY))
      return fail(fault_);
    if (id > INT32_MAX) return fail("a pointer id out of range");
    // The raw bits form can hold NaN or infinity, so the check has to follow decoding.
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return fail("a pointer position that is not a number");
    e.id = static_cast<int>(id);
  } else if (e.kind == InputEvent::Kind::Stick) {
    if (!Varint(id) || !Number(e.x, kStickX) || !Number(e.y, kStickY))
      return fail(fault_);
    if (id > 1) return fail("an unknown stick");
    // The negated comparison refuses NaN along with values out of range.
    if (!(std::fabs(e.x) <= 1.0f && std::fabs(e.y) <= 1.0f)) return fail("stick axes beyond [-1, 1]");
    e.id = static_cast<int>(id);
  } else if (e.kind == InputEvent::Kind::WindowSize) {
    if (!Number(e.x, kWidth) || !Number(e.y, kHeight)) return fail(fault_);
    if (!(e.x >= 1.0f && e.x <= 65536.0f && e.y >= 1.0f && e.y <= 65536.0f)) return fail("a window size out of range");
  } else if (IsText(e.kind)) {
    // Kinds outside these groups carry no fields and are complete with their op byte.
    if (!String(e.text, limits_.maxString)) return fail(fault_);
  }
  return r;
}

}  // namespace fw
