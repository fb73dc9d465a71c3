#pragma once
// The log sink. The game's fixed informational lines are behaviour (tests read them);
// warnings and errors are diagnostics for people.

#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Prints informational lines to standard output and diagnostics to standard error.
class ConsoleLog final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

// Keeps every line, for tests.
class MemoryLog final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override { lines.push_back({level, std::string(line)}); }
  bool Contains(std::string_view text) const;
  std::vector<std::string> Infos() const;
  std::vector<Line> lines;
};

}  // namespace gh
