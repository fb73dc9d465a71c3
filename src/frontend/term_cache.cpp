#include "src/frontend/term_cache.h"

#include "src/platform/localization.h"

namespace gh {

std::string TermOrText(Engine& engine, std::string_view text) {
  Localization* loc = engine.services().localization;
  if (loc && !text.empty() && loc->HasTerm(text)) return loc->Term(text);
  return std::string(text);
}

const std::string& CachedTerm::Get(Engine& engine, std::string_view text) {
  const Localization* loc = engine.services().localization;
  const std::uint64_t generation = loc ? loc->languageGeneration() : 0;
  if (looked_ && generation == generation_ && text == term_) return text_;
  looked_ = true;
  generation_ = generation;
  term_.assign(text);
  text_ = TermOrText(engine, text);
  return text_;
}

}  // namespace gh
