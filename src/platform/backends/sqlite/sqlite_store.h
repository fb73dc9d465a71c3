#pragma once
// The key-value store kept in one SQLite file.
//  - one table, prefs(key, type, value); every Put is its own durable commit
//  - a corrupt or foreign file is moved aside (never deleted) and replaced by an empty store
//  - when no file can be used at all, the values live in memory and the error says so
// A store is used from one thread at a time.

#include <filesystem>
#include <memory>
#include <string>

#include "src/platform/store.h"

namespace gh {

struct StoreOpenResult {
  std::unique_ptr<KeyValueStore> store;  // always set: an empty store when the file was unusable
  std::string error;                     // empty when the file opened cleanly
  std::filesystem::path keptAside;       // where an unusable file was moved, if it was
};

// Opens (or creates, with its folder) the store file. A file that cannot be opened or is
// corrupt (not a database, failed integrity check, wrong table layout) is renamed to
// "<name>.corrupt-<N>" with the first free N, and a new empty store takes its place.
// A file that is locked by another process, or a location where no file can be created,
// gives an in-memory store; the file, if any, is left untouched.
StoreOpenResult OpenSqliteStore(const std::filesystem::path& file);

}  // namespace gh
