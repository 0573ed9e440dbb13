#pragma once
// Whole-file reads and crash-safe writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Writes to a temporary file in the same folder, flushes it to disk and renames
// it over the target, so the target is either the old file or the new one, never
// a torn mix. On failure the old file is left as it was, the temporary file is
// removed, and `error` (when given) says why. Missing parent folders are created.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

namespace testing {
// The next WriteFileAtomic stops after writing its temporary file, as if the
// process died before the rename, and reports failure. The temporary is left
// behind the way a crash would leave it.
void FailNextAtomicWriteBeforeRename();
} // namespace testing

} // namespace eng
