// Writes a replay as the run goes. The records are compressed into one zlib
// stream kept in memory, never flushed before its end: each flush of a
// deflate stream closes a block whose code trees cost far more to build than
// a few seconds of records do to compress. What the file gets at every
// Flush() is a second zlib stream of the same bytes in stored blocks (no
// compression, next to no work), handed to the file's writer thread, so a
// crash leaves a file whose every flushed frame can still be read and played,
// and no frame waits for the disk. End() closes both; the file then takes
// the compressed stream in one swap (a file beside it renamed over it), so it
// is at every moment one replay or the other, both read as any replay is.
// Snapshot() gives the bytes of the replay as if it ended now (what a score
// submission uploads) without ending it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/replay/replay.h"
#include "framework/replay/replay_codec.h"
#include "framework/replay/replay_file_sink.h"

namespace fw {

class ReplayWriter {
 public:
  /// Starts a replay in `file` (created or truncated); an empty path keeps it
  /// in memory only. Null with `error` set when the file cannot be written.
  static std::unique_ptr<ReplayWriter> Create(const std::filesystem::path& file, const ReplayHeader& header,
                                              std::string& error);
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  void Frame(double dt) { encoder_.Frame(dt); ++frames_; }
  void Record(const ReplayRecord& record) { encoder_.Record(record); }
  void Input(const InputEvent& event) { encoder_.Input(event); }
  /// Compresses what is held and hands it to the file's writer.
  void Flush();
  /// Returns once every flushed byte is in the file (tests; the end of a run waits by itself).
  void WaitWritten();
  /// Ends the replay (an End record, the stream's end) and closes the file once written. Idempotent.
  void End();
  /// The whole replay as if it ended now: for uploading with a score.
  std::vector<std::uint8_t> Snapshot();

  const std::filesystem::path& file() const { return file_; }
  std::uint64_t frames() const { return frames_; }
  bool ended() const { return ended_; }
  /// Compressed bytes so far (the file's size once the run has ended).
  std::size_t size() const { return compressed_.size(); }
  /// A write to the file failed (a full disk): the replay goes on in memory only.
  bool writeFailed() const { return writeFailed_ || (sink_ && sink_->failed()); }
  /// Ended, the compressed replay could not take the file's place: the file
  /// holds the whole run uncompressed instead.
  bool swapFailed() const { return swapFailed_; }

 private:
  ReplayWriter() = default;
  void Deflate(int flush);
  void WriteOut();

  struct Stream;
  std::unique_ptr<Stream> stream_;  // compressed, in memory: compressed_
  std::unique_ptr<Stream> stored_;  // stored blocks, for the file while the run goes on
  ReplayEncoder encoder_;
  std::vector<std::uint8_t> compressed_;  // the file's bytes, kept for snapshots
  std::filesystem::path file_;
  std::unique_ptr<ReplayFileSink> sink_;
  std::vector<std::uint8_t> storedOut_;  // the stored stream's bytes not yet handed to the sink
  std::uint64_t frames_ = 0;
  bool ended_ = false;
  bool writeFailed_ = false;
  bool swapFailed_ = false;
};

}  // namespace fw
