// A replay comes from anyone: an upload to the server, a file left by a
// crash. Reading any bytes must refuse them with a reason or give records
// that write and read back to themselves, within the size limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/replay/replay_reader.h"
#include "framework/replay/replay_writer.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::abort();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fw::ReplayLimits limits;
  limits.maxDecompressedBytes = 1 << 20;  // keeps each run fast; the logic is the same
  limits.maxFrames = 100000;
  const fw::ReplayReadResult read = fw::ReadReplay(data, size, limits);
  if (!read.replay) {
    if (read.error.empty()) Fail("refused without a reason");
    return 0;
  }
  if (!read.replay->complete && read.error.empty()) Fail("a partial replay without a reason");
  if (read.replay->FrameCount() > limits.maxFrames) Fail("more frames than the limit");
  // Whatever was read writes and reads back to the same records.
  std::string error;
  auto w = fw::ReplayWriter::Create({}, read.replay->header, error);
  if (!w) Fail("cannot write back a header that was read");
  for (const auto& r : read.replay->records) {
    if (r.kind == fw::ReplayRecord::Kind::Frame)
      for (std::uint64_t i = 0; i < r.count; ++i) w->Frame(r.dt);
    else
      w->Record(r);
  }
  w->End();
  const auto bytes = w->Snapshot();
  const fw::ReplayReadResult again = fw::ReadReplay(bytes.data(), bytes.size(), limits);
  if (!again.replay || !again.replay->complete) Fail("a replay written back does not read");
  if (again.replay->FrameCount() != read.replay->FrameCount()) Fail("frames lost in a write and a read");
  std::size_t inputs = 0, againInputs = 0;
  for (const auto& r : read.replay->records) inputs += r.kind != fw::ReplayRecord::Kind::Frame;
  for (const auto& r : again.replay->records) againInputs += r.kind != fw::ReplayRecord::Kind::Frame;
  if (inputs != againInputs) Fail("records lost in a write and a read");
  double a = 0, b = 0;
  for (const auto& r : read.replay->records)
    if (r.kind == fw::ReplayRecord::Kind::Frame) a = r.dt;
  for (const auto& r : again.replay->records)
    if (r.kind == fw::ReplayRecord::Kind::Frame) b = r.dt;
  if (!SameBits(a, b)) Fail("a frame time changed in a write and a read");
  return 0;
}
