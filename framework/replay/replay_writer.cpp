#include "framework/replay/replay_writer.h"

#include <zlib.h>


namespace fw {
namespace {

constexpr int kCompressionLevel = 3;
// The file's stream while the run goes on: stored blocks need neither a
// window nor a dictionary, so the smallest both zlib allows.
constexpr int kStoredWindowBits = 9;
constexpr int kStoredMemLevel = 1;
// Room taken when a run starts, so recording a match allocates nothing on the
// frame: an 8-minute bot run compresses to about 73 KiB, and the plain bytes
// between two flushes (300 frames) stay under a few KiB.
constexpr std::size_t kCompressedRoom = 256 * 1024;
constexpr std::size_t kPlainRoom = 16 * 1024;

// Feeds all of `in` through the stream and appends what comes out; with
// Z_FINISH it goes on until the stream has ended.
void DeflateInto(z_stream& z, std::vector<std::uint8_t>& in, int flush, std::vector<std::uint8_t>& out) {
  z.next_in = in.data();
  z.avail_in = static_cast<uInt>(in.size());
  std::uint8_t chunk[4096];
  int rc;
  do {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = deflate(&z, flush);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  } while (z.avail_out == 0 || (flush == Z_FINISH && rc == Z_OK));
}

void AppendFileStart(std::vector<std::uint8_t>& out) {
  out.insert(out.end(), std::begin(kReplayMagic), std::end(kReplayMagic));
  out.push_back(static_cast<std::uint8_t>(ReplayHeader::kFormatVersion));
}

}  // namespace


struct ReplayWriter::Stream {
  z_stream z{};
};

std::unique_ptr<ReplayWriter> ReplayWriter::Create(const std::filesystem::path& file, const ReplayHeader& header,
                                                   std::string& error) {
  std::unique_ptr<ReplayWriter> w(new ReplayWriter());
  w->stream_ = std::make_unique<Stream>();
  // Level 3: a match's input is noisy (an analog value every frame), and
  // with one block for the whole run the lazy match search of level 4 and up
  // buys 2-3% of size for 40% more work (bot run: 74.4 KB at level 3, 72.3 KB
  // at 5), while the writer runs on every simulated match, server
  // verifications too.
  if (deflateInit(&w->stream_->z, kCompressionLevel) != Z_OK) {
    error = "cannot start the replay's compression";
    w->stream_.reset();
    return nullptr;
  }
  w->compressed_.reserve(kCompressedRoom);
  w->encoder_.Reserve(kPlainRoom);
  AppendFileStart(w->compressed_);
  w->encoder_.Header(header);
  if (!file.empty()) {
    w->file_ = file;
    w->stored_ = std::make_unique<Stream>();
    if (deflateInit2(&w->stored_->z, Z_NO_COMPRESSION, Z_DEFLATED, kStoredWindowBits, kStoredMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      error = "cannot start the replay's file stream";
      w->stored_.reset();
      return nullptr;
    }
    w->storedOut_.reserve(2 * kPlainRoom);
    AppendFileStart(w->storedOut_);
    w->sink_ = ReplayFileSink::Open(file, error);
    if (!w->sink_) return nullptr;
  }
  w->Flush();
  return w;
}

ReplayWriter::~ReplayWriter() {
  if (stream_) {
    End();
    deflateEnd(&stream_->z);
  }
  if (stored_) deflateEnd(&stored_->z);
}

void ReplayWriter::Deflate(int flush) {
  std::vector<std::uint8_t>& in = encoder_.bytes();
  // The compressed stream closes a block only at its end.
  DeflateInto(stream_->z, in, flush == Z_FINISH ? Z_FINISH : Z_NO_FLUSH, compressed_);
  if (stored_) DeflateInto(stored_->z, in, flush, storedOut_);
  in.clear();
}

void ReplayWriter::WriteOut() {
  if (!sink_) return;
  sink_->Append(storedOut_.data(), storedOut_.size());
  storedOut_.clear();
}

void ReplayWriter::WaitWritten() {
  if (sink_) sink_->WaitWritten();
}

void ReplayWriter::Flush() {
  if (ended_) return;
  encoder_.FlushRun();
  Deflate(Z_SYNC_FLUSH);
  WriteOut();
}

void ReplayWriter::End() {
  if (ended_) return;
  encoder_.Record(ReplayRecord::Of(ReplayRecord::Kind::End));
  encoder_.FlushRun();
  Deflate(Z_FINISH);
  // The stored replay is ended too, so the file is whole even if the swap fails.
  WriteOut();
  ended_ = true;
  if (sink_) {
    sink_->Replace(compressed_);
    // The sink writes its last chunk before it closes; then the failure, if any, is known for good.
    sink_->WaitWritten();
    writeFailed_ = sink_->failed();
    swapFailed_ = !writeFailed_ && sink_->replaceFailed();
    sink_.reset();
  }
}

std::vector<std::uint8_t> ReplayWriter::Snapshot() {
  if (ended_) return compressed_;
  encoder_.FlushRun();
  // A copy of the stream finishes the snapshot; the live stream goes on untouched.
  z_stream copy{};
  if (deflateCopy(&copy, &stream_->z) != Z_OK) return {};
  ReplayEncoder tail = encoder_;
  tail.Record(ReplayRecord::Of(ReplayRecord::Kind::End));
  tail.FlushRun();
  std::vector<std::uint8_t> out = compressed_;
  DeflateInto(copy, tail.bytes(), Z_FINISH, out);
  deflateEnd(&copy);
  return out;
}

}  // namespace fw
