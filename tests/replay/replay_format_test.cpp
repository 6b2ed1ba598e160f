// The replay's byte form: what goes in comes out bit for bit, a run cut off
// by a crash stays readable up to its last flush, and bytes from anyone are
// refused with a reason instead of being trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "framework/replay/replay_reader.h"
#include "framework/replay/replay_writer.h"
#include "framework/storage/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace {

using fw::InputEvent;
using fw::ReplayRecord;
using Kind = ReplayRecord::Kind;

fw::ReplayHeader Header() {
  fw::ReplayHeader h;
  h.simulation = "0123456789abcdef-fedcba9876543210";
  h.scene = "Juego";
  h.language = "Spanish";
  h.startFrame = 41;
  h.loadedMidFrame = true;
  h.networkReachable = false;
  h.windowWidth = 1920;
  h.windowHeight = 1080;
  h.prefs = {{"_score", 0}, {"_credits", 3}, {"_neg", -7}};
  return h;
}

ReplayRecord Frame(double dt, std::uint64_t count = 1) {
  ReplayRecord r = ReplayRecord::Of(Kind::Frame);
  r.dt = dt;
  r.count = count;
  return r;
}

ReplayRecord Input(InputEvent::Kind kind, int id, float x, float y, std::string text = {}) {
  ReplayRecord r = ReplayRecord::Of(Kind::Input);
  r.input = InputEvent{kind, id, x, y, std::move(text)};
  return r;
}

// Every kind of record, with the numbers that are easy to get wrong: whole and
// fractional pixels, negative zero, the smallest float, frame times that are
// and are not whole microseconds, a dt that comes back after another one.
std::vector<ReplayRecord> EveryKind() {
  ReplayRecord match = ReplayRecord::Of(Kind::Match);
  match.random = {1, ~0ull, 0x8000000000000000ull, 42};
  ReplayRecord suspend = ReplayRecord::Of(Kind::Suspend);
  suspend.on = true;
  ReplayRecord resume = ReplayRecord::Of(Kind::Suspend);
  return {
      match,
      Frame(1.0 / 60.0, 3),
      Input(InputEvent::Kind::PointerDown, 0, 640.0f, 360.0f),
      Input(InputEvent::Kind::PointerMove, 0, 641.5f, -0.0f),
      Input(InputEvent::Kind::PointerUp, 0, 100.0f, 700.0f),
      Frame(0.016667),
      Input(InputEvent::Kind::Stick, 1, 0.123456789f, -std::numeric_limits<float>::denorm_min()),
      Input(InputEvent::Kind::Stick, 0, -1.0f, 1.0f),
      Frame(0.016667, 250),
      Frame(0.0171),
      Input(InputEvent::Kind::KeyDown, 0, 0, 0, "Left"),
      Input(InputEvent::Kind::KeyUp, 0, 0, 0, "Left"),
      Input(InputEvent::Kind::Text, 0, 0, 0, "Ñandú 日本"),
      Input(InputEvent::Kind::Composition, 0, 0, 0, "にほ"),
      Input(InputEvent::Kind::Composition, 0, 0, 0, ""),
      Input(InputEvent::Kind::ReleaseAll, 0, 0, 0),
      Input(InputEvent::Kind::WindowSize, 0, 800.0f, 600.0f),
      suspend,
      Frame(0.0),
      resume,
      Frame(1.0 / 60.0),
      Input(InputEvent::Kind::Click, 0, 0, 0, "Canvas/Pausa"),
      Input(InputEvent::Kind::Focus, 0, 0, 0, "Canvas/ponerNick/Input"),
      match,
      Frame(1.0 / 60.0, 2),
  };
}

// A stick steered toward a target: each value about 2/3 of the last, with the
// float grid's noise, then a swing to the other side, a value held on one
// axis, a whole one and a tiny one. Every form an axis value can take.
std::vector<ReplayRecord> Steering() {
  std::vector<ReplayRecord> out = {ReplayRecord::Of(Kind::Match), Frame(1.0 / 60.0)};
  float x = 0.9f;
  for (int i = 0; i < 40; ++i) {
    x = x * (2.0f / 3.0f) + (i % 3 == 0 ? 3e-8f : 0.0f);
    out.push_back(Input(InputEvent::Kind::Stick, 1, i == 20 ? -x : x, -2.2577517e-07f));
    out.push_back(Frame(1.0 / 60.0));
  }
  for (float v : {1.0f, -1.0f, 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 0.25f, 0.5f, -0.75f}) {
    out.push_back(Input(InputEvent::Kind::Stick, 1, v, v));
    out.push_back(Frame(1.0 / 60.0));
  }
  // A finger: sixteenths of a pixel and a position that is none.
  out.push_back(Input(InputEvent::Kind::PointerDown, 3, 201.0625f, 588.5f));
  out.push_back(Input(InputEvent::Kind::PointerMove, 3, 202.3f, 587.9375f));
  out.push_back(Frame(1.0 / 60.0));
  return out;
}

// The same records as the game wrote them before format 2 (files in replay
// folders, runs stored on boards).
std::vector<std::uint8_t> WriteFormat1(const std::vector<ReplayRecord>& records);

void ExpectSame(const ReplayRecord& a, const ReplayRecord& b, std::size_t i) {
  ASSERT_EQ(a.kind, b.kind) << "record " << i;
  switch (a.kind) {
    case Kind::Frame:
      EXPECT_EQ(std::memcmp(&a.dt, &b.dt, sizeof a.dt), 0) << "record " << i << ": " << a.dt << " vs " << b.dt;
      EXPECT_EQ(a.count, b.count) << "record " << i;
      break;
    case Kind::Input:
      EXPECT_EQ(a.input.kind, b.input.kind) << "record " << i;
      EXPECT_EQ(a.input.id, b.input.id) << "record " << i;
      EXPECT_EQ(std::memcmp(&a.input.x, &b.input.x, 4), 0) << "record " << i;
      EXPECT_EQ(std::memcmp(&a.input.y, &b.input.y, 4), 0) << "record " << i;
      EXPECT_EQ(a.input.text, b.input.text) << "record " << i;
      break;
    case Kind::Suspend: EXPECT_EQ(a.on, b.on) << "record " << i; break;
    case Kind::Match: EXPECT_EQ(a.random, b.random) << "record " << i; break;
    case Kind::End: break;
  }
}

std::vector<std::uint8_t> Write(const std::vector<ReplayRecord>& records, const std::filesystem::path& file = {}) {
  std::string error;
  auto w = fw::ReplayWriter::Create(file, Header(), error);
  EXPECT_TRUE(w) << error;
  for (const auto& r : records) {
    if (r.kind == Kind::Frame)
      for (std::uint64_t i = 0; i < r.count; ++i) w->Frame(r.dt);
    else
      w->Record(r);
  }
  w->End();
  return w->Snapshot();
}

// Records as the reader gives them: runs of equal frames without input merge.
std::vector<ReplayRecord> Merged(const std::vector<ReplayRecord>& in) {
  std::vector<ReplayRecord> out;
  for (const auto& r : in) {
    if (r.kind == Kind::Frame && !out.empty() && out.back().kind == Kind::Frame &&
        std::memcmp(&out.back().dt, &r.dt, sizeof r.dt) == 0) {
      out.back().count += r.count;
      continue;
    }
    out.push_back(r);
  }
  return out;
}

void ExpectReadsBack(const std::vector<ReplayRecord>& records, const std::vector<std::uint8_t>& bytes,
                     const char* form) {
  SCOPED_TRACE(form);
  const fw::ReplayReadResult read = fw::ReadReplay(bytes.data(), bytes.size());
  ASSERT_TRUE(read.replay) << read.error;
  EXPECT_TRUE(read.error.empty()) << read.error;
  EXPECT_TRUE(read.replay->complete);
  const auto expected = Merged(records);
  const auto got = Merged(read.replay->records);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectSame(expected[i], got[i], i);
}

TEST(ReplayFormat, EveryFormOfAnAxisOrAFingerComesBackBitForBitInEitherFormat) {
  ExpectReadsBack(Steering(), Write(Steering()), "the current format");
  ExpectReadsBack(Steering(), WriteFormat1(Steering()), "format 1");
  ExpectReadsBack(EveryKind(), WriteFormat1(EveryKind()), "format 1, every kind");
  // Each flush closes a block: records spread over many blocks read the same.
  std::string error;
  auto w = fw::ReplayWriter::Create({}, Header(), error);
  for (const auto& r : Steering()) {
    if (r.kind == Kind::Frame) {
      w->Frame(r.dt);
      w->Flush();
    } else {
      w->Record(r);
    }
  }
  w->End();
  ExpectReadsBack(Steering(), w->Snapshot(), "a block per frame");
}

TEST(ReplayFormat, EveryRecordComesBackBitForBit) {
  const auto bytes = Write(EveryKind());
  const fw::ReplayReadResult read = fw::ReadReplay(bytes.data(), bytes.size());
  ASSERT_TRUE(read.replay) << read.error;
  EXPECT_TRUE(read.error.empty()) << read.error;
  EXPECT_TRUE(read.replay->complete);
  const fw::ReplayHeader& h = read.replay->header;
  const fw::ReplayHeader want = Header();
  EXPECT_EQ(h.simulation, want.simulation);
  EXPECT_EQ(h.scene, want.scene);
  EXPECT_EQ(h.language, want.language);
  EXPECT_EQ(h.startFrame, want.startFrame);
  EXPECT_EQ(h.loadedMidFrame, want.loadedMidFrame);
  EXPECT_EQ(h.networkReachable, want.networkReachable);
  EXPECT_EQ(h.windowWidth, want.windowWidth);
  EXPECT_EQ(h.windowHeight, want.windowHeight);
  EXPECT_EQ(h.prefs, want.prefs);
  const auto expected = Merged(EveryKind());
  const auto got = Merged(read.replay->records);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectSame(expected[i], got[i], i);
  EXPECT_EQ(read.replay->FrameCount(), 3u + 1 + 250 + 1 + 1 + 1 + 2);
}

TEST(ReplayFormat, AnEightMinuteRunOfKeysAndMouseDragsIsSmall) {
  // A person's run: frame times from the window's clock in whole microseconds,
  // mouse drags in whole pixels, a key now and then.
  std::vector<ReplayRecord> records;
  std::uint32_t jitter = 12345;
  for (int frame = 0; frame < 8 * 60 * 60; ++frame) {
    jitter = jitter * 1103515245u + 12345u;
    records.push_back(Frame((16667 + static_cast<int>(jitter >> 28) - 8) / 1e6));
    if (frame % 3 == 0)
      records.push_back(Input(InputEvent::Kind::PointerMove, 0, 400.0f + static_cast<float>((frame / 3) % 200),
                              500.0f + static_cast<float>((jitter >> 20) % 5)));
    if (frame % 240 == 0) records.push_back(Input(InputEvent::Kind::KeyDown, 0, 0, 0, "Left"));
    if (frame % 240 == 120) records.push_back(Input(InputEvent::Kind::KeyUp, 0, 0, 0, "Left"));
  }
  const auto bytes = Write(records);
  EXPECT_LT(bytes.size(), 64u * 1024) << "an eight-minute run should stay well under 64 KiB";
  const auto read = fw::ReadReplay(bytes.data(), bytes.size());
  ASSERT_TRUE(read.replay && read.replay->complete) << read.error;
  EXPECT_EQ(read.replay->FrameCount(), 8u * 60 * 60);
}

TEST(ReplayFormat, ACrashLeavesTheFlushedFramesReadable) {
  const test_support::TempFolder folder;
  const auto file = folder / "crash.krp";
  std::string error;
  {
    auto w = fw::ReplayWriter::Create(file, Header(), error);
    ASSERT_TRUE(w) << error;
    for (int i = 0; i < 100; ++i) w->Frame(0.02);
    w->Record(Input(InputEvent::Kind::KeyDown, 0, 0, 0, "Right"));
    w->Flush();
    w->WaitWritten();  // the writer thread's part: done by the time a crash comes
    for (int i = 0; i < 50; ++i) w->Frame(0.02);  // never flushed: lost with the crash
    // What a crashed process leaves: the file as it is now, without End.
    const auto read = fw::ReadReplayFile(file);
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_FALSE(read.replay->complete);
    EXPECT_NE(read.error.find("cut off"), std::string::npos) << read.error;
    EXPECT_EQ(read.replay->FrameCount(), 100u);
    ASSERT_FALSE(read.replay->records.empty());
    EXPECT_EQ(read.replay->records.back().input.text, "Right");
    // The snapshot of the same moment is whole, with the frames not yet flushed.
    const auto snap = w->Snapshot();
    const auto whole = fw::ReadReplay(snap.data(), snap.size());
    ASSERT_TRUE(whole.replay && whole.replay->complete) << whole.error;
    EXPECT_EQ(whole.replay->FrameCount(), 150u);
    w->Frame(0.02);  // the run goes on after a snapshot
    w->End();
    // Ended, the file is the compressed replay, swapped in whole, and nothing is left beside it.
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(onDisk, w->Snapshot());
    EXPECT_FALSE(w->swapFailed());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  }
  const auto ended = fw::ReadReplayFile(file);
  ASSERT_TRUE(ended.replay && ended.replay->complete) << ended.error;
  EXPECT_EQ(ended.replay->FrameCount(), 151u);
}

// The compressed replay cannot take the file's place (here a folder stands
// where it would be written): the file keeps the run as it was written, whole.
TEST(ReplayFormat, AFailedSwapAtTheEndLeavesTheWholeRunInTheFile) {
  const test_support::TempFolder folder;
  const auto file = folder / "run.krp";
  std::filesystem::create_directory(fw::AtomicTemporaryPath(file));
  std::string error;
  auto w = fw::ReplayWriter::Create(file, Header(), error);
  ASSERT_TRUE(w) << error;
  for (const auto& r : Steering()) {
    if (r.kind == Kind::Frame) w->Frame(r.dt);
    else w->Record(r);
  }
  w->Flush();
  w->Frame(0.02);
  w->End();
  EXPECT_FALSE(w->writeFailed());
  EXPECT_TRUE(w->swapFailed());
  const auto read = fw::ReadReplayFile(file);
  ASSERT_TRUE(read.replay && read.replay->complete) << read.error;
  const auto snap = w->Snapshot();
  const auto whole = fw::ReadReplay(snap.data(), snap.size());
  ASSERT_TRUE(whole.replay) << whole.error;
  EXPECT_EQ(read.replay->FrameCount(), whole.replay->FrameCount());
  ASSERT_EQ(read.replay->records.size(), whole.replay->records.size());
  for (std::size_t i = 0; i < whole.replay->records.size(); ++i)
    ExpectSame(whole.replay->records[i], read.replay->records[i], i);
}

// A real crash: the process dies with the writer thread in the middle of its
// work. What was written before stays readable; what was in flight is either
// whole in the file or not there at all.
TEST(ReplayFormat, AKilledRecorderLeavesAReadableReplay) {
  const test_support::TempFolder folder;
  const auto file = folder / "killed.krp";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto w = fw::ReplayWriter::Create(file, Header(), error);
    if (!w) _exit(3);
    for (int i = 0; i < 100; ++i) w->Frame(0.02);
    w->Record(Input(InputEvent::Kind::KeyDown, 0, 0, 0, "Right"));
    w->Flush();
    w->WaitWritten();
    for (int block = 0; block < 50; ++block) {
      for (int i = 0; i < 10; ++i) w->Frame(0.02);
      w->Record(Input(InputEvent::Kind::KeyDown, 0, 0, 0, "Left"));
      w->Flush();
    }
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the recorder did not get as far as its crash";
  const auto read = fw::ReadReplayFile(file);
  ASSERT_TRUE(read.replay) << read.error;
  EXPECT_FALSE(read.replay->complete);
  EXPECT_NE(read.error.find("cut off"), std::string::npos) << read.error;
  const std::uint64_t frames = read.replay->FrameCount();
  EXPECT_GE(frames, 100u);
  EXPECT_LE(frames, 600u);
  EXPECT_EQ(frames % 10, 0u) << "a chunk in flight was half written";
}

TEST(ReplayFormat, EveryPrefixOfAFileReadsAsAPartialReplayOrARefusal) {
  const auto bytes = Write(EveryKind());
  std::uint64_t lastFrames = 0;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const auto read = fw::ReadReplay(bytes.data(), n);
    EXPECT_FALSE(read.error.empty()) << "prefix " << n;
    if (!read.replay) continue;
    EXPECT_FALSE(read.replay->complete) << "prefix " << n;
    EXPECT_GE(read.replay->FrameCount(), lastFrames) << "prefix " << n;
    lastFrames = read.replay->FrameCount();
  }
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& plain,
                                     std::uint8_t version = fw::ReplayHeader::kFormatVersion) {
  std::vector<std::uint8_t> out(std::begin(fw::kReplayMagic), std::end(fw::kReplayMagic));
  out.push_back(version);
  uLongf size = compressBound(plain.size());
  std::vector<std::uint8_t> z(size);
  compress2(z.data(), &size, plain.data(), plain.size(), 9);
  out.insert(out.end(), z.begin(), z.begin() + static_cast<long>(size));
  return out;
}

std::vector<std::uint8_t> WriteFormat1(const std::vector<ReplayRecord>& records) {
  fw::ReplayEncoder e(1);
  e.Header([] {
    fw::ReplayHeader h = Header();
    h.formatVersion = 1;
    return h;
  }());
  for (const auto& r : records) e.Record(r);
  e.Record(ReplayRecord::Of(Kind::End));
  e.FlushRun();
  return Compressed(e.bytes(), 1);
}

TEST(ReplayFormat, HostileBytesAreRefusedWithTheirReason) {
  const auto good = Write(EveryKind());
  auto withByte = [&](std::size_t at, std::uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  // Records in format 1's form (no blocks), and format 2's blocks given byte for byte.
  fw::ReplayEncoder header(1);
  header.Header(Header());
  auto plainWith = [&](std::vector<std::uint8_t> tail) {
    auto p = header.bytes();
    p.insert(p.end(), tail.begin(), tail.end());
    return Compressed(p, 1);
  };
  fw::ReplayEncoder header2;
  header2.Header(Header());
  auto blocks = [&](std::vector<std::uint8_t> tail) {
    auto p = header2.bytes();
    p.insert(p.end(), tail.begin(), tail.end());
    return Compressed(p);
  };
  // A frame, then a stick whose x is a predicted value (tag 3) and whose y repeats (tag 5).
  const std::vector<std::uint8_t> predicted = {0x03, 0x02, 0x10 + 7, 1, 3, 5};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "not a replay"},
      {"another file", {'P', 'K', 3, 4, 1, 2}, "not a replay"},
      {"a newer format", withByte(4, 9), "format version 9"},
      {"damaged stream", withByte(good.size() / 2, static_cast<std::uint8_t>(good[good.size() / 2] ^ 0x5a)), ""},
      {"bytes after the end", trailing, "after the end"},
      {"unknown record", plainWith({0x03, 0x02, 0x7f}), "unknown record type 127"},
      {"input before any frame", plainWith({0x10 + 3, 1, 'A'}), "input before the first frame"},
      {"repeat before any frame", plainWith({0x01}), "before any frame"},
      {"empty run", plainWith({0x03, 0x02, 0x02, 0x00}), "empty run"},
      {"negative frame time", plainWith({0x04, 0, 0, 0, 0, 0, 0, 0xf0, 0xbf}), "finite positive"},
      {"NaN frame time", plainWith({0x04, 1, 0, 0, 0, 0, 0, 0xf8, 0x7f}), "finite positive"},
      {"a stick beyond its range", plainWith({0x03, 0x02, 0x10 + 7, 0, 0x08, 0x00}), "beyond [-1, 1]"},
      {"an unknown stick", plainWith({0x03, 0x02, 0x10 + 7, 5, 0, 0}), "unknown stick"},
      {"a huge text", plainWith({0x03, 0x02, 0x10 + 5, 0xff, 0xff, 0x03}), "at most 4096"},
      {"a NaN pointer", plainWith({0x03, 0x02, 0x10 + 0, 0, 1, 0x7f, 0xc0, 0, 0, 0}), "not a number"},
      {"a 70-bit number", plainWith({0x03, 0x02, 0x02, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), "64 bits"},
      {"an empty block", blocks({0, 0}), "an empty block"},
      {"a record past its block", blocks({4, 0, 0x03, 0x02, 0x10 + 3, 5, 'A', 'B'}), "runs past its block"},
      {"an axis value the block lacks", blocks({6, 0, 0x03, 0x02, 0x10 + 7, 1, 3, 5}), "more axis values"},
      {"axis values left over", blocks({6, 2, 0x03, 0x02, 0x10 + 7, 1, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0}), "do not use"},
      // After x = 1 (a whole number), an error that leaves the float grid.
      {"an axis off the float grid", blocks({10, 1, 0x03, 0x02, 0x10 + 7, 1, 4, 5, 0x10 + 7, 1, 3, 5, 0xfe, 0xff, 0xff, 0xff}),
       "out of range"},
      {"an axis beyond its range", [&] {
         auto b = predicted;
         b.insert(b.begin(), {6, 1});
         b.insert(b.end(), {0x00, 0x00, 0x00, 0x80});
         return blocks(b);
       }(), "beyond [-1, 1]"},
  };
  for (const Case& c : cases) {
    const auto read = fw::ReadReplay(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(read.replay && read.replay->complete) << c.name;
    EXPECT_FALSE(read.error.empty()) << c.name;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.name << ": " << read.error;
  }
}

TEST(ReplayFormat, SizeLimitsHoldBeforeAnythingIsUnpacked) {
  const auto good = Write(EveryKind());
  fw::ReplayLimits small;
  small.maxCompressedBytes = good.size() - 1;
  auto read = fw::ReadReplay(good.data(), good.size(), small);
  EXPECT_TRUE(read.tooLarge);
  EXPECT_FALSE(read.replay);

  // A zip bomb: a few KiB that unpack to far more than allowed.
  fw::ReplayEncoder e(1);
  e.Header(Header());
  auto plain = e.bytes();
  plain.push_back(0x03);
  plain.push_back(0x02);
  plain.insert(plain.end(), 64 << 20, 0x01);
  const auto bomb = Compressed(plain, 1);
  ASSERT_LT(bomb.size(), 1u << 20);
  read = fw::ReadReplay(bomb.data(), bomb.size());
  EXPECT_TRUE(read.tooLarge) << "error: " << read.error << " frames " << (read.replay ? read.replay->FrameCount() : 0);
  EXPECT_NE(read.error.find("unpacks to more than"), std::string::npos) << read.error;

  fw::ReplayLimits fewFrames;
  fewFrames.maxFrames = 100;
  read = fw::ReadReplay(good.data(), good.size(), fewFrames);
  EXPECT_TRUE(read.tooLarge);
  EXPECT_NE(read.error.find("more than 100 frames"), std::string::npos) << read.error;
}

TEST(ReplayFormat, AnUnwritableFolderIsACleanError) {
  std::string error;
  auto w = fw::ReplayWriter::Create("/proc/kestrumble-no/such.krp", Header(), error);
  EXPECT_FALSE(w);
  EXPECT_NE(error.find("cannot write the replay"), std::string::npos) << error;
}

}  // namespace
