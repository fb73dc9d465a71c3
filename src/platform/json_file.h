#pragma once
// The one way the engine's loaders read a JSON content file (scenes, templates, settings assets,
// language sheets, bindings, animation, sound recipes, meshes). Only the engine layer's own
// sources include this header: it brings in the JSON library.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace gh {

// Far deeper than any content file nests (about 20 levels), and shallow enough that every walk
// of a parsed value stays small on the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses `text` into `out`. Refuses, with *error "FILE: what was wrong": text that is not JSON
// (numbers past the double range included), arrays and objects nested deeper than
// kMaxJsonDepth, and a key given twice in one object (named with where it is). Error lines quote
// outside text cut with CutForLog.
bool ParseJsonFile(std::string_view text, std::string_view file, nlohmann::json& out, std::string* error);

// A value's JSON text for an error line, cut like CutForLog; its walk stops at the cut, so a
// deep value costs no more than a short one.
std::string JsonForLog(const nlohmann::json& j);

}  // namespace gh
