/*
 * Typed reads share one template that looks the key up through the backend's Find and returns the
 * caller's fallback unless the stored variant holds exactly the requested type. The in-memory
 * backend keeps its values in an ordered map.
 */
#include "src/platform/store.h"

#include <functional>
#include <map>
#include <utility>

namespace gh {

namespace {

// Numbers are not converted: after SetInt(key, 3), GetFloat(key, 1.5f) returns 1.5.
template <typename T>
T StoredOr(const KeyValueStore& store, std::string_view key, T fallback) {
  std::optional<StoredValue> found = store.Find(key);
  if (!found) return fallback;
  // found is this function's own copy, so moving a string out of it leaves the store untouched.
  if (T* value = std::get_if<T>(&*found)) return std::move(*value);
  return fallback;  // stored with another type
}

class MemoryStore final : public KeyValueStore {
 public:
  std::optional<StoredValue> Find(std::string_view key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  void Write(std::string_view key, const StoredValue& value) override {
    // Looking first means that overwriting an existing key builds no std::string for it.
    auto it = values_.find(key);
    if (it != values_.end()) {
      it->second = value;
    } else {
      values_.emplace(std::string(key), value);
    }
  }

  void EraseAll() override { values_.clear(); }

  void Visit(const std::function<void(std::string_view, const StoredValue&)>& visit) const override {
    for (const auto& [key, value] : values_) visit(key, value);
  }

 private:
  // std::less<> lets Find look a string_view up without building a std::string.
  std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t fallback) const {
  return StoredOr<std::int32_t>(*this, key, fallback);
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  return StoredOr<float>(*this, key, fallback);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  return StoredOr<std::string>(*this, key, std::string(fallback));
}

std::unique_ptr<KeyValueStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace gh
