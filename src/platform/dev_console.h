#pragma once
// A developer console over the game. While it is open the window hands it the typed text and
// the editing keys (the game hears none of them), and the overlay draws its lines and its edit
// line. The console's key (backquote or F1) opens and closes it.

#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

enum class ConsoleKey { Enter, Backspace, Delete, Left, Right, Home, End, Up, Down, Tab, Escape };

class DevConsole {
 public:
  virtual ~DevConsole() = default;
  virtual bool isOpen() const = 0;
  virtual void SetOpen(bool open) = 0;
  virtual void Type(std::string_view utf8) = 0;
  virtual void Press(ConsoleKey key) = 0;
  // What is drawn: the shown lines, oldest first, and the edit line with its cursor (a byte
  // offset into it).
  virtual std::size_t lineCount() const = 0;
  virtual const std::string& line(std::size_t i) const = 0;
  virtual const std::string& input() const = 0;
  virtual std::size_t cursor() const = 0;
};

}  // namespace gh
