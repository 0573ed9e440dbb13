/*
 * Replaces files by way of a temporary sibling, reads whole files into strings, and clears out
 * temporaries that dead processes left. A write passes through the stdio buffer, the disk and the
 * rename in that order, then syncs the folder. The temporary's name carries the writer's pid,
 * which the cleanup parses back out, so the name's format and its parser must change together.
 * Failures come back as false or an empty optional, with a reason where the caller can pass a
 * string for it.
 */
#include "platform/core/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

std::atomic<bool> g_failBeforeRename{false};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

constexpr const char* kTempMark = ".tmp";

// "<name>.tmp<pid>_<n>_<r>": the pid tells a later start whose file it was.
std::string TempNameFor(const std::filesystem::path& path) {
    // Tells apart the temporaries of one process, so two threads writing the same path don't share
    // one.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return path.filename().string() + kTempMark + std::to_string(::getpid()) + "_" +
           std::to_string(counter.fetch_add(1)) + "_" + std::to_string(rd() & 0xffff);
}

// The writer's pid of a temporary name (the part after ".tmp"), or 0.
pid_t TempOwner(std::string_view rest) {
    pid_t pid = 0;
    size_t i = 0;
    // The bound ends the loop after nine digits at most, so pid can't overflow 32 bits.
    // "4321_0_977" gives 4321; a tenth digit stands where '_' must be and gives 0.
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (rest[i] - '0');
    return i > 0 && i < rest.size() && rest[i] == '_' ? pid : 0;
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the pid exists. EPERM means it does exist but
    // belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current directory.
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
    // Kept beside the target because rename can't cross file systems.
    std::filesystem::path temp = folder / TempNameFor(path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        SetError(error, "cannot open " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    auto fail = [&](const std::string& what) {
        // Saved first, since fclose and remove may overwrite errno before the message is built.
        int err = errno;
        if (f) std::fclose(f);
        std::filesystem::remove(temp, ec);
        SetError(error, what + " " + temp.string() + ": " + std::strerror(err));
        return false;
    };
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return fail("cannot write");
    // fflush hands the stdio buffer to the kernel and fsync sends it on to disk. Both must come
    // before the rename, or a crash could leave the new name on incomplete data.
    if (std::fflush(f) != 0) return fail("cannot flush");
    if (::fsync(::fileno(f)) != 0) return fail("cannot sync");
    if (std::fclose(f) != 0) {
        // fclose gives up the stream even when it fails, so fail must not close it again.
        f = nullptr;
        return fail("cannot close");
    }
    f = nullptr;
    // The exchange clears the flag, so one write is affected. Returning without fail keeps the
    // temporary in place.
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
    // fread returns 0 both at the end and on an error; ferror tells them apart, so a partial read
    // isn't returned as the whole file.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return out;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return std::nullopt;
    }
    auto fail = [&](std::string why) -> std::optional<std::string> {
        ::close(fd);
        SetError(error, std::move(why));
        return std::nullopt;
    };
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (uint64_t(st.st_size) > maxBytes) return fail(tooLarge);
    std::string out;
    out.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + size_t(n) > maxBytes) return fail(tooLarge);
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

int RemoveStaleTempFiles(const std::filesystem::path& folder, const std::string& fileName) {
    const std::string prefix = fileName + kTempMark;
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const pid_t owner = TempOwner(std::string_view(name).substr(prefix.size()));
        // 0 means the name doesn't have the expected form, and kill would take it as the caller's
        // process group. Our own pid is skipped because another thread may be writing that file
        // now.
        if (owner <= 0 || owner == ::getpid() || ProcessAlive(owner)) continue;
        stale.push_back(it->path());
    }
    int removed = 0;
    // Removal waits until the scan is over, so the folder isn't changed under the iterator.
    for (const auto& p : stale)
        if (std::filesystem::remove(p, ec)) ++removed;
    return removed;
}

namespace testing {
void FailNextAtomicWriteBeforeRename() {
    g_failBeforeRename = true;
}
} // namespace testing

} // namespace eng
