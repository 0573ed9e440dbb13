/*
 * Chooses the folder for persistent data, an override if one is set or else a default from the
 * environment, and creates it on request.
 */
#include "platform/core/paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/core/log.h"

namespace eng {

namespace {

// Guards g_override, where an empty path means the default.
std::mutex g_pathMutex;
std::filesystem::path g_override;

std::filesystem::path DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Unset, empty and relative values all fall through to HOME.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "tidyup";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "tidyup";
    // No home at all: a fixed temporary folder is still better than the working directory.
    return std::filesystem::temp_directory_path() / "tidyup";
}

} // namespace

std::filesystem::path PersistentDataPath() {
    std::filesystem::path p;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        p = g_override.empty() ? DefaultDataPath() : g_override;
    }
    // Folder creation runs outside the lock. A failure is only logged and the path is still
    // returned, so callers must handle errors when they open files.
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) Log::Warning(Format("Cannot create the data folder {0}: {1}", p.string(), ec.message()));
    return p;
}

void SetPersistentDataPath(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_override = path;
}

} // namespace eng
