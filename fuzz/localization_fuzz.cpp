// Feeds arbitrary bytes to the localisation reader as one more sheet beside the game's own
// (so merging with real languages and terms is reached): no input may crash, and whatever is
// loaded must be a consistent language list whose every language can be chosen.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/fuzz_files.h"
#include "src/platform/localization.h"
#include "src/platform/store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gh::ClassRegistry registry;
  static const fs::path content = [] {
    const fs::path dir = gh::fuzz::ProcessFolder("localization_fuzz");
    fs::create_directories(dir / "localization");
    fs::copy_file(fs::path(GH_CONTENT_DIR) / "localization" / "Languages.json", dir / "localization" / "A.json",
                  fs::copy_options::overwrite_existing);
    return dir;
  }();
  gh::fuzz::WriteFile(content / "localization" / "B.json", data, size);
  gh::fuzz::NullLog log;
  auto store = gh::MakeMemoryStore();
  gh::Engine engine(registry, {1, content, store.get(), &log});
  gh::Localization localization(engine);
  std::set<std::string> names, codes;
  for (const gh::LanguageInfo& l : localization.languages()) {
    if (!names.insert(l.name).second || !codes.insert(l.code).second) __builtin_trap();
  }
  for (const std::string& name : localization.LanguageNames(false)) {
    if (!localization.SetCurrentLanguage(name) || localization.currentLanguage() != name) __builtin_trap();
    (void)localization.Term("Day");
    (void)localization.Term("");
  }
  if (localization.sourceCount() > 2) __builtin_trap();
  (void)localization.LoadSources();
  return 0;
}
