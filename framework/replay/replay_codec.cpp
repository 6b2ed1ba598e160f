#include "framework/replay/replay_codec.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace fw {
namespace {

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

enum Channel { kPointerX, kPointerY, kStickX, kStickY, kWidth, kHeight };

constexpr std::int64_t kMaxExactInt = 1 << 24;  // every whole float up to here is exact

std::optional<std::int64_t> Micros(double dt) {
  if (!(dt >= 0.0 && dt < 1000.0)) return std::nullopt;
  const double us = std::round(dt * 1e6);
  if (static_cast<double>(us) / 1e6 != dt) return std::nullopt;
  return static_cast<std::int64_t>(us);
}

bool WholeNumber(float v) {
  return std::bit_cast<std::uint32_t>(v) != 0x80000000u && std::trunc(v) == v && std::fabs(v) < kMaxExactInt;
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

void ReplayEncoder::Varint(std::uint64_t v) {
  while (v >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void ReplayEncoder::Signed(std::int64_t v) {
  Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void ReplayEncoder::String(const std::string& s) {
  Varint(s.size());
  out_.insert(out_.end(), s.begin(), s.end());
}

void ReplayEncoder::Raw64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Whole numbers as a difference from the channel's last whole number (low bit 0);
// anything else as a lone 1 and its bits XOR the channel's last such bits, high byte first.
void ReplayEncoder::Number(float v, int channel) {
  if (WholeNumber(v)) {
    const auto whole = static_cast<std::int64_t>(v);
    const std::int64_t d = whole - state_.lastInt[channel];
    state_.lastInt[channel] = whole;
    Varint(((static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63)) << 1);
    return;
  }
  Varint(1);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t x = bits ^ state_.lastBits[channel];
  state_.lastBits[channel] = bits;
  for (int i = 3; i >= 0; --i) out_.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

void ReplayEncoder::Header(const ReplayHeader& h) {
  Varint(h.formatVersion);
  String(h.simulation);
  String(h.scene);
  String(h.language);
  Varint(h.startFrame);
  Varint((h.loadedMidFrame ? 1u : 0u) | (h.networkReachable ? 2u : 0u));
  Varint(static_cast<std::uint64_t>(h.windowWidth));
  Varint(static_cast<std::uint64_t>(h.windowHeight));
  Varint(h.prefs.size());
  for (const auto& [key, value] : h.prefs) {
    String(key);
    Signed(value);
  }
}

void ReplayEncoder::FlushRun() {
  if (heldFrames_ == 1) Op(kFrameSame);
  if (heldFrames_ > 1) {
    Op(kFrameRun);
    Varint(heldFrames_);
  }
  heldFrames_ = 0;
}

void ReplayEncoder::Frame(double dt) {
  if (anyFrame_ && std::bit_cast<std::uint64_t>(dt) == std::bit_cast<std::uint64_t>(state_.lastDt)) {
    ++heldFrames_;
    return;
  }
  FlushRun();
  anyFrame_ = true;
  state_.lastDt = dt;
  if (auto us = Micros(dt)) {
    Op(kFrameMicros);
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
    for (std::uint64_t i = 0; i < r.count; ++i) Frame(r.dt);
    return;
  }
  // A record after held frames belongs to the last of them: it is written out on its own.
  if (heldFrames_ > 0) {
    --heldFrames_;
    FlushRun();
    Op(kFrameSame);
  }
  switch (r.kind) {
    case K::Suspend: Op(r.on ? kSuspendOn : kSuspendOff); break;
    case K::Match:
      Op(kMatch);
      for (std::uint64_t w : r.random) Raw64(w);
      break;
    case K::End: Op(kEnd); break;
    case K::Input: {
      const InputEvent& e = r.input;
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
      break;
    }
    case K::Frame: break;
  }
}

// --- Decoder

bool ReplayDecoder::Varint(std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p_ == end_) {
      truncated_ = true;
      return false;
    }
    const std::uint8_t b = *p_++;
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
  if (n > max) {
    fault_ = "a text of " + std::to_string(n) + " bytes (at most " + std::to_string(max) + ")";
    return false;
  }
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
    return true;
  }
  if (tag & 1) {
    fault_ = "a number with an unknown form";
    return false;
  }
  const std::uint64_t u = tag >> 1;
  const auto d = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
  const std::int64_t whole = state_.lastInt[channel] + d;
  if (whole <= -kMaxExactInt || whole >= kMaxExactInt) {
    fault_ = "a coordinate out of range";
    return false;
  }
  state_.lastInt[channel] = whole;
  v = static_cast<float>(whole);
  return true;
}

bool ReplayDecoder::Header(ReplayHeader& h, std::string& error) {
  std::uint64_t version = 0, start = 0, flags = 0, w = 0, hgt = 0, prefs = 0;
  constexpr std::size_t kShort = 256;
  const bool ok = Varint(version) && String(h.simulation, kShort) && String(h.scene, kShort) &&
                  String(h.language, kShort) && Varint(start) && Varint(flags) && Varint(w) &&
                  Varint(hgt) && Varint(prefs);
  if (!ok) {
    error = truncated_ ? "the header is cut off" : "the header is malformed: " + fault_;
    return false;
  }
  if (version != ReplayHeader::kFormatVersion) {
    error = "replay format version " + std::to_string(version) + " is not known to this game";
    return false;
  }
  if (w == 0 || hgt == 0 || w > 65536 || hgt > 65536 || prefs > limits_.maxPrefs || flags > 3) {
    error = "the header is malformed: window size or stored values out of range";
    return false;
  }
  h.formatVersion = static_cast<std::uint32_t>(version);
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
    if (value < INT32_MIN || value > INT32_MAX) {
      error = "the header is malformed: stored value '" + key + "' out of range";
      return false;
    }
    h.prefs.emplace_back(std::move(key), static_cast<int>(value));
  }
  return true;
}

std::optional<ReplayRecord> ReplayDecoder::Next(std::string& error) {
  if (p_ == end_) return std::nullopt;
  const std::uint8_t* start = p_;
  auto fail = [&](const std::string& why) -> std::optional<ReplayRecord> {
    if (truncated_) {
      p_ = end_;  // a record cut off at the end: the replay stops before it
      return std::nullopt;
    }
    error = "malformed record at byte " + std::to_string(start - begin_) + ": " + why;
    return std::nullopt;
  };
  const std::uint8_t op = *p_++;
  ReplayRecord r;
  using K = ReplayRecord::Kind;
  auto frames = [&](std::uint64_t n) -> bool {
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
  if (op < kInputBase || op >= kInputBase + InputEvent::kKindCount)
    return fail("unknown record type " + std::to_string(op));
  if (frames_ == 0) return fail("input before the first frame");
  r.kind = K::Input;
  InputEvent& e = r.input;
  e.kind = static_cast<InputEvent::Kind>(op - kInputBase);
  std::uint64_t id = 0;
  if (IsPointer(e.kind)) {
    if (!Varint(id) || !Number(e.x, kPointerX) || !Number(e.y, kPointerY))
      return fail(fault_);
    if (id > INT32_MAX) return fail("a pointer id out of range");
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return fail("a pointer position that is not a number");
    e.id = static_cast<int>(id);
  } else if (e.kind == InputEvent::Kind::Stick) {
    if (!Varint(id) || !Number(e.x, kStickX) || !Number(e.y, kStickY))
      return fail(fault_);
    if (id > 1) return fail("an unknown stick");
    if (!(std::fabs(e.x) <= 1.0f && std::fabs(e.y) <= 1.0f)) return fail("stick axes beyond [-1, 1]");
    e.id = static_cast<int>(id);
  } else if (e.kind == InputEvent::Kind::WindowSize) {
    if (!Number(e.x, kWidth) || !Number(e.y, kHeight)) return fail(fault_);
    if (!(e.x >= 1.0f && e.x <= 65536.0f && e.y >= 1.0f && e.y <= 65536.0f)) return fail("a window size out of range");
  } else if (IsText(e.kind)) {
    if (!String(e.text, limits_.maxString)) return fail(fault_);
  }
  return r;
}

}  // namespace fw
