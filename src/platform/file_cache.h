#pragma once
// Derived data kept between runs in a folder of the data folder (rendered sound recipes,
// built navigation meshes). Each entry is keyed by a hash of what it was made from and
// carries its size and a checksum, so a damaged, cut short or foreign file is ignored (and
// made again by the caller).

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gh {

// FNV-1a over bytes; chain calls through `seed` to hash several pieces.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes, std::uint64_t seed = 14695981039346656037ull);
inline std::uint64_t ContentHash(std::string_view text, std::uint64_t seed = 14695981039346656037ull) {
  return ContentHash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, seed);
}
template <class T>
  requires std::is_trivially_copyable_v<T>
std::uint64_t ContentHashOf(std::span<const T> items, std::uint64_t seed) {
  return ContentHash({reinterpret_cast<const std::uint8_t*>(items.data()), items.size_bytes()}, seed);
}

class FileCache {
 public:
  FileCache() = default;  // no folder: nothing is kept
  explicit FileCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  bool enabled() const { return !folder_.empty(); }

  // The bytes of a whole, undamaged entry of that kind and key; false when there is none.
  bool Read(std::string_view kind, std::uint64_t key, std::vector<std::uint8_t>& out) const;
  // Keeps an entry, replacing the file at once (a reader never sees half of one). Best
  // effort: a folder that cannot be written keeps nothing.
  void Write(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> bytes) const;

 private:
  std::filesystem::path File(std::string_view kind, std::uint64_t key) const;
  std::filesystem::path folder_;
};

// Little helpers for the entries' own layouts: plain values appended to and read from bytes.
template <class T>
  requires std::is_trivially_copyable_v<T>
void PutBytes(std::vector<std::uint8_t>& out, const T* values, std::size_t count) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(values);
  out.insert(out.end(), p, p + sizeof(T) * count);
}
template <class T>
  requires std::is_trivially_copyable_v<T>
bool TakeBytes(std::span<const std::uint8_t>& in, T* values, std::size_t count) {
  const std::size_t n = sizeof(T) * count;
  if (in.size() < n) return false;
  if (n > 0) std::memcpy(values, in.data(), n);
  in = in.subspan(n);
  return true;
}

}  // namespace gh
