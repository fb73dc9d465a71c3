// Feeds arbitrary bytes to the store as its file: opening, reading and writing must never
// crash, whatever the file holds. Run: store_fuzz [corpus folder]; seed it with real store files.

#include <unistd.h>  // getpid

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "src/platform/backends/sqlite/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// One folder per fuzzing process, emptied on every input so kept-aside files do not pile up.
const fs::path& Folder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("gh_store_fuzz_" + std::to_string(getpid()));
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  const fs::path file = Folder() / "prefs.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  gh::StoreOpenResult opened = gh::OpenSqliteStore(file);
  if (!opened.store) __builtin_trap();  // the store is promised in every case
  gh::KeyValueStore& store = *opened.store;
  // Keys a real store file would hold, so a mutated valid file reaches the row decoding.
  for (const char* key : {"key0", "key1", "level", "volume", "name", ""}) {
    (void)store.Find(key);
    (void)store.GetFloat(key);
  }
  store.SetInt("level", 3);
  store.SetFloat("volume", 0.5f);
  store.SetString("name", "fuzz");
  if (store.GetInt("level") != 3 || store.GetString("name") != "fuzz") __builtin_trap();
  store.Clear();
  if (store.HasKey("level")) __builtin_trap();
  return 0;
}
