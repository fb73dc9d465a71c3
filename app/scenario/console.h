#pragma once
// The developer console: an edit line with its history (up and down) and completion (Tab), and
// the lines it shows, the game's log and the replies to commands. An entered line goes through
// the scripts' parser and a Session on the game's engine, so the console takes the scripts'
// commands and prints what a script would: "console:N: ..." for entry N, the same words after.
// Commands that advance frames are refused (see Session): the game goes on by itself.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/runner.h"
#include "app/scenario/script.h"
#include "src/platform/dev_console.h"
#include "src/platform/engine.h"

namespace gh::scenario {

class Console final : public DevConsole {
 public:
  static constexpr std::size_t kShownLines = 500;   // the oldest go first
  static constexpr std::size_t kListed = 40;        // completions listed at most
  static constexpr std::size_t kListWidth = 100;    // characters in a line of them
  static constexpr std::size_t kHistory = 200;

  Console();
  ~Console() override;

  // The sink to make the engine with: it prints the log as the game does (standard output and
  // standard error) and shows it here.
  LogSink& log() { return tee_; }
  // The engine the commands run on, once its services exist; relative screenshot names go to
  // screenshotDir.
  void Attach(Engine& engine, ClassRegistry& registry, KeyValueStore* store, const std::filesystem::path& screenshotDir);

  // Runs a line as entered: shown, remembered in the history, parsed and run.
  void Submit(std::string_view line);
  // What Tab offers for the word before the cursor, sorted.
  std::vector<std::string> Completions() const;

  bool isOpen() const override { return open_; }
  void SetOpen(bool open) override { open_ = open; }
  void Type(std::string_view utf8) override;
  void Press(ConsoleKey key) override;
  std::size_t lineCount() const override { return lines_.size(); }
  const std::string& line(std::size_t i) const override { return lines_[i]; }
  const std::string& input() const override { return input_; }
  std::size_t cursor() const override { return cursor_; }

 private:
  class Tee final : public LogSink {
   public:
    explicit Tee(Console& console) : console_(console) {}
    void Write(LogLevel level, std::string_view line) override;

   private:
    Console& console_;
    ConsoleLog print_;
  };

  void Show(std::string line);
  void Complete();
  void Recall(int step);  // -1: older, +1: newer
  // The start of the word the cursor ends.
  std::size_t WordStart() const;
  // What the usage's slot takes; a path belongs to `object`, the word written under OBJ.
  std::vector<std::string> SlotCompletions(std::string_view slot, std::string_view word, const std::string& object) const;
  std::vector<std::string> ObjectCompletions(std::string_view word) const;
  std::vector<std::string> PathCompletions(const std::string& object, std::string_view word, bool methods) const;
  std::vector<std::string> AssetCompletions(const char* folder) const;

  Tee tee_;
  bool open_ = false;
  std::string input_;
  std::size_t cursor_ = 0;
  std::deque<std::string> lines_;
  std::vector<std::string> history_;
  std::size_t recalled_ = 0;  // history_.size(): editing a new line
  std::string draft_;         // the new line, kept while the history is browsed
  int entries_ = 0;
  LineParser parser_{"console"};
  Engine* engine_ = nullptr;
  ClassRegistry* registry_ = nullptr;
  std::unique_ptr<Session> session_;
};

}  // namespace gh::scenario
