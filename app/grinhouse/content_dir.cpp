/*
 * Picks the folder the game loads its content from and words the message for when there is none.
 * FindContent notes each folder in `tried` before testing it and stops at the first that holds a
 * scenes folder, so an empty `found` means failure and `tried` then feeds DescribeMissingContent.
 */
#include "app/grinhouse/content_dir.h"

#include <system_error>

namespace gh {

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& dir) {
  std::error_code ec;
  // With the error code overload, a missing or unreadable path answers false instead of throwing.
  return fs::is_directory(dir / "scenes", ec);
}

}  // namespace

ContentSearch FindContent(const fs::path& given, const fs::path& executable, const fs::path& installedShare) {
  ContentSearch search;
  auto look = [&](const fs::path& dir) {
    search.tried.push_back(dir);
    if (!HoldsContent(dir)) return false;
    search.found = dir;
    return true;
  };
  // A folder asked for is the only one looked at: falling back would hide the mistake.
  if (!given.empty()) {
    look(given);
    return search;
  }
  if (!executable.empty()) {
    // For /opt/bin/grinhouse this tries /opt/bin/content, then /opt/share/grinhouse/content.
    const fs::path bin = executable.parent_path();
    if (look(bin / "content")) return search;
    if (look(bin.parent_path() / "share" / "grinhouse" / "content")) return search;
  }
  if (!installedShare.empty()) look(installedShare / "content");
  return search;
}

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

std::string DescribeMissingContent(const ContentSearch& search) {
  std::string line = "No content folder (one with scenes/) at ";
  for (std::size_t i = 0; i < search.tried.size(); ++i) {
    // Three places read "a, b or c".
    if (i) line += i + 1 == search.tried.size() ? " or " : ", ";
    line += search.tried[i].string();
  }
  if (search.tried.empty()) line += "any known place";
  return line + ": give one with --content DIR";
}

}  // namespace gh
