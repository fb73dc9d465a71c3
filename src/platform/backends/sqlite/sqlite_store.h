#pragma once
// The key-value store kept in one SQLite file.
//  - one table, prefs(key, type, value); every Put is its own durable commit
//  - a corrupt or foreign file is moved aside (never deleted) and replaced by an empty store
//  - a file SQLite will not write, or one whose write-ahead log is damaged, is moved aside
//    too, and the values it still gives carry over into the new file
//  - a file that is locked or may not be written here is left as it is: its values are read
//    into memory for the session, whose changes are not saved
//  - when no file can be used at all, the values live in memory and the error says so
// A store is used from one thread at a time.

#include <filesystem>
#include <memory>
#include <string>

#include "src/platform/store.h"

namespace gh {

struct StoreOpenResult {
  std::unique_ptr<KeyValueStore> store;  // always set: an empty store when the file was unusable
  std::string error;                     // empty when the file opened cleanly; else said once
  std::filesystem::path keptAside;       // where an unusable file was moved, if it was
};

// Opens (or creates, with its folder) the store file. A file that cannot be opened or is
// corrupt (not a database, failed integrity check, wrong table layout) is renamed to
// "<name>.corrupt-<N>" with the first free N, and a new empty store takes its place. A file
// SQLite opens read-only, or whose log "<name>-wal" has lost committed changes, is renamed the
// same way (a damaged log to "<name>-wal.corrupt-<N>"), and its readable values fill the new
// store. A file locked by another program past a short wait, or in a folder or file this
// process may not write, gives an in-memory store holding its values; the file is untouched.
StoreOpenResult OpenSqliteStore(const std::filesystem::path& file);

}  // namespace gh
