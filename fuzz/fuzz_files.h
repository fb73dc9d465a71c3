#pragma once
// Helpers shared by the fuzz targets that read their input from a content folder: a folder of
// this process's own below the temporary directory, and writing the input into it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "src/platform/log.h"

namespace gh::fuzz {

// <tmp>/gh_<what>_<pid>, made once per process.
inline const std::filesystem::path& ProcessFolder(std::string_view what) {
  static const std::filesystem::path folder = [&] {
    auto d = std::filesystem::temp_directory_path() / ("gh_" + std::string(what) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class NullLog final : public LogSink {
 public:
  void Write(LogLevel, std::string_view) override {}
};

}  // namespace gh::fuzz
