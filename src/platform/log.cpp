/*
 * Routes lines to the console streams by level, and answers searches over the lines kept in
 * memory.
 */
#include "src/platform/log.h"

#include <cstdio>

namespace gh {

void ConsoleLog::Write(LogLevel level, std::string_view line) {
  // Informational lines are the game's output: one per line, nothing added.
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  if (level == LogLevel::Warning) std::fputs("Warning: ", out);
  if (level == LogLevel::Error) std::fputs("Error: ", out);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  // Informational lines stay in stdout's buffer, so redirected output can show them later than
  // diagnostics written after them.
  if (level != LogLevel::Info) std::fflush(out);
}

bool MemoryLog::Contains(std::string_view text) const {
  // Looks at lines of every level; an empty text matches whenever a line exists.
  for (const Line& l : lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> MemoryLog::Infos() const {
  std::vector<std::string> out;
  for (const Line& l : lines)
    if (l.level == LogLevel::Info) out.push_back(l.text);
  return out;
}

}  // namespace gh
