#pragma once
// A look at a SQLite write-ahead log before SQLite replays it.

#include <filesystem>
#include <string>

namespace gh {

// SQLite replays a log up to its first frame that fails its checks and drops the rest without
// a word, committed or not. After a crash that rest is only the unfinished last transaction;
// a committed one past it means the log is damaged. Returns what is wrong, or "" for a sound
// (or absent) log.
std::string WriteAheadLogDamage(const std::filesystem::path& log);

}  // namespace gh
