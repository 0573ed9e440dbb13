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

// The whole file when it is a regular file of at most `maxBytes` bytes; otherwise nothing,
// and `error` (when given) says why. Opening never blocks, so a FIFO or a device in the
// file's place is refused rather than waited on or read without end.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string* error = nullptr);

// Removes the temporary files that WriteFileAtomic left in `folder` for `fileName` when a
// process died between making one and renaming it. Files of live processes stay. Returns
// how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder, const std::string& fileName);

namespace testing {
// The next WriteFileAtomic stops after writing its temporary file, as if the
// process died before the rename, and reports failure. The temporary is left
// behind the way a crash would leave it.
void FailNextAtomicWriteBeforeRename();
} // namespace testing

} // namespace eng
