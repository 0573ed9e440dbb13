#pragma once
// The engine's small key-value store for settings and backups, kept in memory
// and written to "prefs.json" in the persistent data folder.
//
// Each key holds one int, float or string; a bool is an int 0/1. Reading a key
// with another type than it was written with gives the default. Nothing reaches
// the disk until Save() or SaveSoon(); the app calls Preferences::Instance().Save()
// when it goes to the background and from its quit path (after Engine::Quit()),
// since the store does not save by itself. Both write through the shared
// FileWriter, so the file always ends on the last snapshot asked for.
//
// A file that is not a regular file or is larger than kMaxFileBytes is not read
// (the store starts empty); temporary files that a killed process left beside it
// are removed when it is read.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace eng {

class Preferences {
public:
    // The process-wide store, backed by PersistentDataPath()/"prefs.json" and read
    // on first use.
    static Preferences& Instance();

    // A store backed by its own file, read at once (a missing file is an empty store).
    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

    // Writes the whole store atomically and waits for it; false (and a warning) when
    // the write failed, in which case the old file is still whole.
    bool Save();
    // The same write, done by the writer thread; the caller does not wait on the disk.
    void SaveSoon();
    // Drops the in-memory store and reads the file again. For the process-wide
    // store the file is looked up anew, so a test can point the data path
    // elsewhere and Reload() to simulate a restart.
    void Reload();

    std::filesystem::path file() const {
        std::lock_guard<std::mutex> lock(mutex_);
        EnsureLoadedLocked();
        return file_;
    }
    size_t size() const;

    static constexpr const char* kFileName = "prefs.json";
    static constexpr size_t kMaxFileBytes = size_t(8) << 20;

private:
    struct ForInstance {};
    explicit Preferences(ForInstance);
    // The process-wide store reads its file on first use, so pointing the data path
    // elsewhere before that costs one read, not two.
    void EnsureLoadedLocked() const;
    void LoadLocked();
    std::string SnapshotLocked() const;
    // Reports the writer's failures for this file since the last call; false on any.
    bool ReportWrites();

    using Value = std::variant<int, float, std::string>;
    mutable std::mutex mutex_;
    std::filesystem::path file_;
    bool followsDataPath_ = false;
    mutable bool loaded_ = false;
    std::map<std::string, Value> values_;
};

} // namespace eng
