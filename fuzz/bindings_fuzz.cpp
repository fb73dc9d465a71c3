// Feeds arbitrary bytes to the input-bindings reader (the file players may edit in their data
// folder): no input may crash it, and a table it accepts must write back and read again alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/input_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<gh::InputBinding> bindings;
  std::vector<std::string> errors;
  if (!gh::ParseBindings(text, "fuzz.json", bindings, errors)) return 0;
  std::vector<gh::InputBinding> again;
  errors.clear();
  if (!gh::ParseBindings(gh::WriteBindings(bindings), "again.json", again, errors)) __builtin_trap();
  if (again.size() != bindings.size()) __builtin_trap();
  return 0;
}
