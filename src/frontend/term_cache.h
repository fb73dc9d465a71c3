#pragma once
// Texts that code shows through terms. TermOrText translates a text that names a term and
// leaves any other as it is (numbers, names), without a warning. CachedTerm keeps one lookup
// for code that writes a label every frame: it looks the term up again only when the term or
// the language changes, so a steady frame costs a comparison.

#include <cstdint>
#include <string>
#include <string_view>

#include "src/platform/engine.h"

namespace gh {

std::string TermOrText(Engine& engine, std::string_view text);

class CachedTerm {
 public:
  const std::string& Get(Engine& engine, std::string_view text);

 private:
  std::string term_;
  std::string text_;
  std::uint64_t generation_ = 0;
  bool looked_ = false;
};

}  // namespace gh
