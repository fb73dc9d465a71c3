// Feeds arbitrary bytes to the script parser. Beyond "no crash, no UB", it checks what the
// runner relies on: every path it lets through splits with ParsePath, and every value prints
// with FormatValue into text that parses back to the same value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/scenario/script.h"

namespace {

using gh::scenario::Value;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckRoundTrip(const Value& value) {
  std::string text = value.kind == Value::Kind::Variable ? "let " + value.text + " A B.c\n" : "";
  text += "set A B.c " + gh::scenario::FormatValue(value);
  const auto again = gh::scenario::ParseScript(text, "again.ghs");
  const auto* script = std::get_if<gh::scenario::Script>(&again);
  Check(script != nullptr && !script->commands.empty());
  const auto& values = script->commands.back().values;
  Check(values.size() == 1 && values[0] == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = gh::scenario::ParseScript(text, "fuzz.ghs");
  if (const auto* error = std::get_if<gh::scenario::ParseError>(&result)) {
    Check(error->line >= 1 && error->message.rfind("fuzz.ghs:", 0) == 0);
    return 0;
  }
  for (const auto& command : std::get<gh::scenario::Script>(result).commands) {
    Check(command.line >= 1);
    if (!command.path.empty()) Check(gh::scenario::ParsePath(command.path).has_value());
    for (const Value& value : command.values) {
      if (value.kind == Value::Kind::Read) Check(gh::scenario::ParsePath(value.path).has_value());
      CheckRoundTrip(value);
    }
  }
  return 0;
}
