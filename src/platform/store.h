#pragma once
// The persistent key-value store: everything the game remembers between runs.
// Keys form one flat name space; each holds an int (32-bit), a float or a string.
// A read of an absent key, or of a key stored with another type, returns the caller's default.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gh {

using StoredValue = std::variant<std::int32_t, float, std::string>;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual std::optional<StoredValue> Find(std::string_view key) const = 0;
  // Returns once the value is stored durably.
  void Put(std::string_view key, const StoredValue& value) {
    ++writes_;
    Write(key, value);
  }
  // Empties the store (the scenario runner's "prefs clear"; the game itself never deletes).
  void Clear() {
    ++writes_;
    EraseAll();
  }
  // Writes and clears so far: what shows stored values every frame reads them again only after
  // a change, not once a frame from the backend.
  std::uint64_t writes() const { return writes_; }

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
  void SetFloat(std::string_view key, float value) { Put(key, value); }
  void SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
  bool HasKey(std::string_view key) const { return Find(key).has_value(); }
  // Every stored key and value, in key order (a recording keeps the store it started with).
  virtual void Visit(const std::function<void(std::string_view key, const StoredValue& value)>& visit) const = 0;

 protected:
  // Backends implement these and Find.
  virtual void Write(std::string_view key, const StoredValue& value) = 0;
  virtual void EraseAll() = 0;

 private:
  std::uint64_t writes_ = 0;
};

// Values kept in memory only: for unit tests and throw-away runs.
std::unique_ptr<KeyValueStore> MakeMemoryStore();

}  // namespace gh
