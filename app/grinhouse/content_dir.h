#pragma once
// Where the game finds its content folder: the one given on the command line, else the folder
// next to the executable (a build tree links it there), else the installed share folder, found
// from the executable (bin/../share/grinhouse/content) and then at the install prefix the game
// was built for. A folder counts as content when it holds the scenes.

#include <filesystem>
#include <string>
#include <vector>

namespace gh {

struct ContentSearch {
  std::filesystem::path found;              // empty: none of the places holds content
  std::vector<std::filesystem::path> tried;  // in the order looked at
};

// `given` is the --content option (empty when absent): it is taken as it is, or refused.
ContentSearch FindContent(const std::filesystem::path& given, const std::filesystem::path& executable,
                          const std::filesystem::path& installedShare);

// The running executable's own path (empty when the system cannot say).
std::filesystem::path ExecutablePath();

// One line for the player: where content was looked for and how to give it.
std::string DescribeMissingContent(const ContentSearch& search);

}  // namespace gh
