#pragma once
// Where a run finds its assets. In order: the folder given with "--assets DIR", the one
// named by the environment variable TIDYUP_ASSETS, "assets" beside the executable (a copied
// build), the install layout's data folder relative to the executable (`cmake --install`),
// and last the source tree's folder the build was made from. A folder counts when it holds
// the game's settings and levels. A folder asked for by option or variable that does not
// count is an error, not a reason to look further: the player asked for that one.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eng {

struct AssetRootInputs {
    std::filesystem::path option;      // "--assets DIR", empty when not given
    std::filesystem::path environment; // TIDYUP_ASSETS, empty when unset
    std::filesystem::path executableDir;
    std::filesystem::path installedRelative; // from the executable's folder, e.g. "../share/tidyup/assets"
    std::filesystem::path buildTree;
};

struct AssetRootChoice {
    std::filesystem::path root; // empty when none was found
    std::string from;           // what chose it, for the log
    std::string error;          // why none was chosen
};

inline constexpr const char* kAssetsEnvironmentVariable = "TIDYUP_ASSETS";

// Whether `folder` holds the game's assets.
bool IsAssetRoot(const std::filesystem::path& folder);

// The first folder of the order above that `isRoot` accepts.
AssetRootChoice
ChooseAssetRoot(const AssetRootInputs& in,
                const std::function<bool(const std::filesystem::path&)>& isRoot = IsAssetRoot);

// The folder of the running executable (from /proc/self/exe); empty when unknown.
std::filesystem::path ExecutableDir();

} // namespace eng
