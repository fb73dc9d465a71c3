// Feeds arbitrary bytes to the developer save file's reader: no input may crash, and whatever
// it accepts must write out and read back as the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/devtools/game_save_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  gh::UserData read;
  std::string error;
  if (!gh::GameSaveLoad::DeserializeObject(text, &read, &error)) return 0;
  gh::UserData again;
  if (!gh::GameSaveLoad::DeserializeObject(gh::GameSaveLoad::SerializeObject(read), &again, &error)) std::abort();
  const gh::DemoData &a = read.iUser, &b = again.iUser;
  if (a.x != b.x || a.y != b.y || a.z != b.z) std::abort();
  return 0;
}
