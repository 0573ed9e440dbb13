#pragma once
// Where the game keeps its own files (saves, preferences, photos).

#include <filesystem>

namespace eng {

// The folder for persistent data, created on first use. Defaults to
// $XDG_DATA_HOME/tidyup, else $HOME/.local/share/tidyup; never the working
// directory, so a run from the repo never litters it.
std::filesystem::path PersistentDataPath();

// Points persistent data somewhere else (tests use a temporary folder). An empty
// path goes back to the default.
void SetPersistentDataPath(const std::filesystem::path& path);

} // namespace eng
