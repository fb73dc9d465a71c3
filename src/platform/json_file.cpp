#include "src/platform/json_file.h"

#include <vector>

#include "src/common/format.h"

namespace gh {

using nlohmann::json;

namespace {

// Builds the parsed value from the parser's events, like the library's own reader, and stops
// at the first key given twice or container nested too deep.
class FileReader {
 public:
  explicit FileReader(json& root) : root_(root) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& k) {
    auto [it, added] = open_.back().value->get_ref<json::object_t&>().emplace(std::move(k), nullptr);
    if (!added) {
      const std::string path = Path();
      error_ = "duplicate key '" + CutForLog(it->first) + "' in " + (path.empty() ? "the top object" : path) +
               ": a key may be given once";
      return false;
    }
    pendingKey_ = &it->first;
    pendingValue_ = &it->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = "not valid JSON: " + CutForLog(e.what());
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Level {
    json* value;
    const std::string* key;  // the key it sits under in its object; null in an array or at the top
  };

  // Where the next value goes: the top, the end of the open array, or under the key just read.
  json* Place(json&& v, const std::string** key) {
    *key = nullptr;
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *open_.back().value;
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    *pendingValue_ = std::move(v);
    *key = pendingKey_;
    return pendingValue_;
  }
  bool Put(json&& v) {
    const std::string* key;
    Place(std::move(v), &key);
    return true;
  }
  bool Open(json&& v) {
    if (open_.size() >= kMaxJsonDepth) {
      error_ = "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels in " + Path();
      return false;
    }
    const std::string* key;
    json* placed = Place(std::move(v), &key);
    open_.push_back({placed, key});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  // The open containers as a path: objects[2].children[0].name. Cut once it is long enough.
  std::string Path() const {
    std::string path;
    for (std::size_t i = 1; i < open_.size() && path.size() <= kLongestQuote; ++i) {
      if (open_[i].key) path += (path.empty() ? "" : ".") + CutForLog(*open_[i].key);
      else path += "[" + std::to_string(open_[i - 1].value->size() - 1) + "]";
    }
    return CutForLog(path);
  }

  json& root_;
  std::vector<Level> open_;
  const std::string* pendingKey_ = nullptr;
  json* pendingValue_ = nullptr;
  std::string error_;
};

// Writes j's JSON text, stopping once `out` is longer than `limit`; each level writes a
// character before it goes deeper, so the walk is at most `limit` calls deep.
void WriteCut(const json& j, std::string& out, std::size_t limit) {
  if (out.size() > limit) return;
  if (j.is_object() || j.is_array()) {
    const bool object = j.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
      if (!first) out += ", ";
      first = false;
      if (object) out += json(CutForLog(it.key())).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
      WriteCut(*it, out, limit);
    }
    out += object ? '}' : ']';
    return;
  }
  const json& scalar = j.is_string() ? json(CutForLog(j.get_ref<const std::string&>())) : j;
  out += scalar.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

bool ParseJsonFile(std::string_view text, std::string_view file, json& out, std::string* error) {
  json parsed;
  FileReader reader(parsed);
  if (!json::sax_parse(text.begin(), text.end(), &reader)) {
    *error = std::string(file) + ": " + reader.error();
    return false;
  }
  out = std::move(parsed);
  return true;
}

std::string JsonForLog(const json& j) {
  std::string out;
  WriteCut(j, out, kLongestQuote);
  return CutForLog(out);
}

}  // namespace gh
