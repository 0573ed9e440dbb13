#include "platform/core/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace {

std::atomic<bool> g_failBeforeRename{false};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string TempNameFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return path.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
           std::to_string(counter.fetch_add(1)) + "_" + std::to_string(rd() & 0xffff);
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "no file name given");
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            SetError(error, "cannot create " + folder.string() + ": " + ec.message());
            return false;
        }
    }
    std::filesystem::path temp = folder / TempNameFor(path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        SetError(error, "cannot open " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    auto fail = [&](const std::string& what) {
        int err = errno;
        if (f) std::fclose(f);
        std::filesystem::remove(temp, ec);
        SetError(error, what + " " + temp.string() + ": " + std::strerror(err));
        return false;
    };
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return fail("cannot write");
    if (std::fflush(f) != 0) return fail("cannot flush");
    if (::fsync(::fileno(f)) != 0) return fail("cannot sync");
    if (std::fclose(f) != 0) {
        f = nullptr;
        return fail("cannot close");
    }
    f = nullptr;
    if (g_failBeforeRename.exchange(false)) {
        SetError(error, "stopped before the rename (test)");
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    SyncFolder(folder);
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return out;
}

namespace testing {
void FailNextAtomicWriteBeforeRename() {
    g_failBeforeRename = true;
}
} // namespace testing

} // namespace eng
