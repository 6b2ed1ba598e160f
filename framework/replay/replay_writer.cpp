#include "framework/replay/replay_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace fw {
namespace {

constexpr int kCompressionLevel = 5;
// Room taken when a run starts, so recording a match allocates nothing on the
// frame: an 8-minute bot run compresses to about 115 KiB, and the plain bytes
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

}  // namespace


struct ReplayWriter::Stream {
  z_stream z{};
};

std::unique_ptr<ReplayWriter> ReplayWriter::Create(const std::filesystem::path& file, const ReplayHeader& header,
                                                   std::string& error) {
  std::unique_ptr<ReplayWriter> w(new ReplayWriter());
  w->stream_ = std::make_unique<Stream>();
  // Level 5: a match's input is noisy (an analog value every frame), so the
  // slower levels' long match searches buy 4% of size for ten times the CPU,
  // and the writer runs on every simulated match, server verifications too.
  if (deflateInit(&w->stream_->z, kCompressionLevel) != Z_OK) {
    error = "cannot start the replay's compression";
    return nullptr;
  }
  w->compressed_.reserve(kCompressedRoom);
  w->encoder_.bytes().reserve(kPlainRoom);
  w->compressed_.insert(w->compressed_.end(), std::begin(kReplayMagic), std::end(kReplayMagic));
  w->compressed_.push_back(static_cast<std::uint8_t>(ReplayHeader::kFormatVersion));
  w->encoder_.Header(header);
  if (!file.empty()) {
    w->file_ = file;
    w->out_ = std::fopen(file.c_str(), "wb");
    if (!w->out_) {
      error = "cannot write the replay " + file.string() + ": " + std::strerror(errno);
      deflateEnd(&w->stream_->z);
      return nullptr;
    }
    // Every write is whole and flushed at once: a stdio buffer would only be allocated mid-match.
    std::setvbuf(w->out_, nullptr, _IONBF, 0);
  }
  w->Flush();
  return w;
}

ReplayWriter::~ReplayWriter() {
  End();
  deflateEnd(&stream_->z);
}

void ReplayWriter::Deflate(int flush) {
  std::vector<std::uint8_t>& in = encoder_.bytes();
  DeflateInto(stream_->z, in, flush, compressed_);
  in.clear();
}

void ReplayWriter::WriteOut() {
  if (!out_ || writeFailed_) return;
  const std::size_t n = compressed_.size() - written_;
  // The C library's buffer goes to the kernel at once: a crash of the game loses nothing flushed.
  if (std::fwrite(compressed_.data() + written_, 1, n, out_) != n || std::fflush(out_) != 0) writeFailed_ = true;
  written_ = compressed_.size();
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
  WriteOut();
  ended_ = true;
  if (out_) std::fclose(out_);
  out_ = nullptr;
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
