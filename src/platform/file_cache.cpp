/*
 * Keeps byte blobs on disk, one file per kind and key. Write lays out a header of magic, key, size
 * and checksum ahead of the payload and puts the file in place by renaming a temporary one. Read
 * takes the same fields in the same order and hands the payload back once they agree with the
 * request and with the bytes found. ContentHash supplies the checksum for both sides. An empty
 * folder path turns both calls into no-ops.
 */
#include "src/platform/file_cache.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

namespace gh {

namespace {
constexpr char kMagic[8] = {'G', 'H', 'C', 'A', 'C', 'H', 'E', '1'};
constexpr std::size_t kHeader = sizeof(kMagic) + 3 * sizeof(std::uint64_t);  // magic, key, size, checksum
}  // namespace

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// Pads the key to 16 hex digits, highest nibble first: key 0x2a of kind "mesh" becomes
// mesh-000000000000002a.bin.
std::filesystem::path FileCache::File(std::string_view kind, std::uint64_t key) const {
  static const char* digits = "0123456789abcdef";
  std::string name(kind);
  name += '-';
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(key >> shift) & 15];
  return folder_ / (name + ".bin");
}

bool FileCache::Read(std::string_view kind, std::uint64_t key, std::vector<std::uint8_t>& out) const {
  if (!enabled()) return false;
  std::ifstream in(File(kind, key), std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::span<const std::uint8_t> rest(file);
  char magic[sizeof(kMagic)];
  std::uint64_t storedKey = 0, size = 0, checksum = 0;
  if (!TakeBytes(rest, magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) return false;
  if (!TakeBytes(rest, &storedKey, 1) || !TakeBytes(rest, &size, 1) || !TakeBytes(rest, &checksum, 1)) return false;
  // TakeBytes has moved the span past the header, so `rest` is the payload alone, and a cut or
  // extended file fails the size test before any hashing. `out` is untouched up to here, so a
  // failed read leaves the caller's vector as it was.
  if (storedKey != key || size != rest.size() || ContentHash(rest) != checksum) return false;
  out.assign(rest.begin(), rest.end());
  return true;
}

void FileCache::Write(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> bytes) const {
  if (!enabled()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::vector<std::uint8_t> file;
  file.reserve(kHeader + bytes.size());
  PutBytes(file, kMagic, sizeof(kMagic));
  const std::uint64_t header[3] = {key, bytes.size(), ContentHash(bytes)};
  PutBytes(file, header, 3);
  file.insert(file.end(), bytes.begin(), bytes.end());
  // A private name first, then the rename: two runs sharing the folder never mix writes.
  static std::atomic<std::uint64_t> serial{0};
  const std::filesystem::path target = File(kind, key);
  std::filesystem::path temp = target;
  temp += ".tmp" + std::to_string(reinterpret_cast<std::uintptr_t>(&file)) + "-" + std::to_string(++serial);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // The inner scope has closed the stream by now. The rename replaces an existing entry, and if it
  // fails the temporary file is dropped.
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace gh
