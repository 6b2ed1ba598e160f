/*
 * Turns a replay file's bytes into a Replay in stages: size, magic and version checks, inflation
 * into one capped buffer, then record by record decoding. A failure up to and including the header
 * yields no replay. After the header, damage only sets the error and clears completeness, and the
 * records already decoded are kept.
 */
#include "framework/replay/replay_reader.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

#include "framework/replay/replay_codec.h"

namespace fw {
namespace {

// Inflates as much as the data allows. False only when nothing can be trusted.
bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t cap, std::vector<std::uint8_t>& out,
             bool& ended, bool& tooLarge, std::string& problem) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    problem = "cannot start decompression";
    return false;
  }
  // zlib declares its input pointer non-const but inflate only reads through it. The narrowing of
  // the size below relies on ReadReplay having checked it against maxCompressedBytes.
  z.next_in = const_cast<std::uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  std::uint8_t chunk[16384];
  int rc = Z_OK;
  while (true) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = sizeof chunk - z.avail_out;
    // Checked before appending, so the output never grows past the cap: exactly cap bytes pass,
    // one more fails.
    if (out.size() + got > cap) {
      tooLarge = true;
      problem = "the replay unpacks to more than " + std::to_string(cap) + " bytes";
      inflateEnd(&z);
      return false;
    }
    out.insert(out.end(), chunk, chunk + got);
    if (rc == Z_STREAM_END) break;
    // Running out of input leaves the problem text empty, so the caller reports a cut-off replay
    // rather than a damaged one. A full chunk with no input left loops again, since zlib may still
    // hold output.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && got == 0)) break;  // the data stops here
    if (rc != Z_OK) {
      problem = "the compressed data is damaged";
      // Leaves the loop instead of returning false, so what was inflated before the damage still
      // gets decoded.
      break;
    }
  }
  ended = rc == Z_STREAM_END;
  if (ended && z.avail_in != 0) problem = "bytes after the end of the replay";
  inflateEnd(&z);
  return true;
}

}  // namespace

ReplayReadResult ReadReplay(const std::uint8_t* bytes, std::size_t size, const ReplayLimits& limits) {
  ReplayReadResult result;
  if (size > limits.maxCompressedBytes) {
    result.tooLarge = true;
    result.error = "the replay is " + std::to_string(size) + " bytes (at most " +
                   std::to_string(limits.maxCompressedBytes) + ")";
    return result;
  }
  // The length test comes first, so the comparison and the version byte after it stay within the 5
  // bytes required.
  if (size < sizeof kReplayMagic + 1 || std::memcmp(bytes, kReplayMagic, sizeof kReplayMagic) != 0) {
    result.error = "not a replay of this game";
    return result;
  }
  if (const std::uint8_t version = bytes[sizeof kReplayMagic];
      version < ReplayHeader::kOldestFormatVersion || version > ReplayHeader::kFormatVersion) {
    result.error = "replay format version " + std::to_string(bytes[sizeof kReplayMagic]) + " is not known to this game";
    return result;
  }
  std::vector<std::uint8_t> plain;
  bool ended = false;
  std::string problem;
  if (!Inflate(bytes + sizeof kReplayMagic + 1, size - sizeof kReplayMagic - 1, limits.maxDecompressedBytes, plain,
               ended, result.tooLarge, problem)) {
    result.error = problem;
    return result;
  }
  ReplayDecoder::Limits decoderLimits;
  decoderLimits.maxString = limits.maxString;
  decoderLimits.maxFrames = limits.maxFrames;
  ReplayDecoder decoder(plain.data(), plain.size(), decoderLimits);
  Replay replay;
  if (!decoder.Header(replay.header, result.error)) return result;
  std::string fault;
  while (auto record = decoder.Next(fault)) {
    if (record->kind == ReplayRecord::Kind::End) {
      // An End record alone is not enough: the zlib stream must also have finished, with no
      // decoded bytes left over.
      replay.complete = ended && decoder.atEnd();
      if (!decoder.atEnd()) problem = "records after the end of the replay";
      break;
    }
    replay.records.push_back(std::move(*record));
  }
  // The decoder's fault takes precedence over a stream problem, and the cut-off message is used
  // only when neither exists.
  if (!fault.empty()) {
    result.error = fault;
    result.tooLarge = decoder.overFrameLimit();
    replay.complete = false;
  } else if (!problem.empty()) {
    result.error = problem;
    replay.complete = false;
  } else if (!replay.complete) {
    result.error = "the replay is cut off after " + std::to_string(replay.FrameCount()) + " frames";
  }
  // Set even when there is an error, so callers must look at complete or error, not just at
  // whether a replay is present.
  result.replay = std::move(replay);
  return result;
}

ReplayReadResult ReadReplayFile(const std::filesystem::path& file, const ReplayLimits& limits) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ReplayReadResult r;
    r.error = "cannot read " + file.string();
    return r;
  }
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  // The last, short read fails but still delivers bytes, which gcount catches: 100,000 bytes
  // arrive as 65,536, then 34,464, then none.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > limits.maxCompressedBytes) break;  // ReadReplay names the limit
  }
  return ReadReplay(bytes.data(), bytes.size(), limits);
}

}  // namespace fw
