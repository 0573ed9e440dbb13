/*
 * Tests candidate folders through the `isRoot` predicate and returns the first accepted one, with
 * a label of its source for the log. With neither an option nor a variable given, an unusable
 * candidate is passed over. The predicate is a parameter, so the choice can run without touching
 * the disk.
 */
#include "platform/assets/asset_root.h"

#include <system_error>

namespace eng {

bool IsAssetRoot(const std::filesystem::path& folder) {
    std::error_code ec;
    // An empty path would otherwise test "Settings/AppSettings.json" against the working
    // directory.
    return !folder.empty() &&
           std::filesystem::is_regular_file(folder / "Settings" / "AppSettings.json", ec) &&
           std::filesystem::is_directory(folder / "Levels", ec);
}

AssetRootChoice ChooseAssetRoot(const AssetRootInputs& in,
                                const std::function<bool(const std::filesystem::path&)>& isRoot) {
    if (!in.option.empty()) {
        if (isRoot(in.option)) return {in.option, "--assets", {}};
        return {{}, {}, "--assets " + in.option.string() + " holds no game assets"};
    }
    if (!in.environment.empty()) {
        if (isRoot(in.environment)) return {in.environment, kAssetsEnvironmentVariable, {}};
        return {{},
                {},
                std::string(kAssetsEnvironmentVariable) + "=" + in.environment.string() +
                    " holds no game assets"};
    }
    if (!in.executableDir.empty()) {
        if (std::filesystem::path beside = in.executableDir / "assets"; isRoot(beside))
            return {beside, "the executable's folder", {}};
        // Normalising folds the ".." away: "/usr/bin" with "../share/tidyup/assets" becomes
        // "/usr/share/tidyup/assets".
        if (!in.installedRelative.empty())
            if (std::filesystem::path installed =
                    (in.executableDir / in.installedRelative).lexically_normal();
                isRoot(installed))
                return {installed, "the install folder", {}};
    }
    if (!in.buildTree.empty() && isRoot(in.buildTree)) return {in.buildTree, "the build's source tree", {}};
    return {{}, {}, "no game assets found beside the executable or in the install folder; use --assets DIR"};
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result makes ChooseAssetRoot skip both candidates that start from the executable.
    return ec ? std::filesystem::path() : exe.parent_path();
}

} // namespace eng
