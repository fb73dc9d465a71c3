#include "src/platform/backends/sqlite/write_ahead_log.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

namespace gh {

namespace {

// The log: a 32-byte header (magic, format version, page size, checkpoint count, two salts,
// a checksum of the first 24 bytes), then frames of a 24-byte header (page number, database
// size in pages after a commit or 0, the two salts, a running checksum) and one page.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kMagic = 0x377f0682;  // the low bit says the checksums read big-endian
constexpr std::uint32_t kFormatVersion = 3007000;

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Checksum {
  std::uint32_t s1 = 0;
  std::uint32_t s2 = 0;
  bool operator==(const Checksum&) const = default;
};

Checksum StoredChecksum(const unsigned char* p) { return {BigEndian32(p), BigEndian32(p + 4)}; }

// SQLite's log checksum: a running sum over pairs of 32-bit words, in the byte order the magic
// names. `size` is a multiple of 8.
Checksum Add(Checksum sum, const unsigned char* p, std::size_t size, bool bigEndian) {
  auto word = [bigEndian](const unsigned char* w) {
    return bigEndian ? BigEndian32(w)
                     : std::uint32_t{w[3]} << 24 | std::uint32_t{w[2]} << 16 | std::uint32_t{w[1]} << 8 | w[0];
  };
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    sum.s1 += word(p + at) + sum.s2;
    sum.s2 += word(p + at + 4) + sum.s1;
  }
  return sum;
}

}  // namespace

std::string WriteAheadLogDamage(const std::filesystem::path& log) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(log, ec)) return {};
  std::ifstream in(log, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) return "it cannot be read";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < kHeaderSize) return {};  // empty, or a header never finished: nothing was committed

  const std::uint32_t magic = BigEndian32(bytes);
  const bool bigEndian = (magic & 1) != 0;
  const std::uint32_t pageSize = BigEndian32(bytes + 8);
  const Checksum headerSum = Add({}, bytes, kHeaderSize - 8, bigEndian);
  const bool headerSound = (magic & ~1u) == kMagic && BigEndian32(bytes + 4) == kFormatVersion &&
                           pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 &&
                           headerSum == StoredChecksum(bytes + 24);
  // SQLite ignores a log whose header fails, frames and all.
  if (!headerSound) return size > kHeaderSize + kFrameHeaderSize ? "its header is damaged" : "";

  const std::size_t frameSize = kFrameHeaderSize + pageSize;
  const std::size_t frames = (size - kHeaderSize) / frameSize;  // a cut-short last frame never counts
  auto frameAt = [&](std::size_t f) { return bytes + kHeaderSize + f * frameSize; };
  // A frame belongs to this log when it carries the header's salts; older frames left behind
  // after SQLite restarted the log carry older ones.
  auto frameChecks = [&](const unsigned char* frame, Checksum from) {
    if (BigEndian32(frame + 8) != BigEndian32(bytes + 16) || BigEndian32(frame + 12) != BigEndian32(bytes + 20)) {
      return false;
    }
    if (BigEndian32(frame) == 0) return false;
    const Checksum sum = Add(Add(from, frame, 8, bigEndian), frame + kFrameHeaderSize, pageSize, bigEndian);
    return sum == StoredChecksum(frame + 16);
  };

  Checksum running = headerSum;
  std::size_t firstBad = 0;
  while (firstBad < frames && frameChecks(frameAt(firstBad), running)) {
    running = StoredChecksum(frameAt(firstBad) + 16);
    ++firstBad;
  }
  // Past the first bad frame, a commit frame that checks out from the frame before it is a
  // transaction SQLite confirmed and would now drop.
  for (std::size_t f = firstBad + 1; f < frames; ++f) {
    const unsigned char* frame = frameAt(f);
    if (BigEndian32(frame + 4) != 0 && frameChecks(frame, StoredChecksum(frameAt(f - 1) + 16))) {
      return "frame " + std::to_string(firstBad + 1) + " of " + std::to_string(frames) +
             " is damaged, and changes saved after it cannot be read";
    }
  }
  return {};
}

}  // namespace gh
