/*
 * Keeps typed values in one in-memory map and moves them to and from a JSON file with a section
 * per type. The key accessors, saves and Reload() take the mutex; the helpers ending in Locked,
 * and ReportWrites(), rely on the caller holding it. It is not recursive, so a helper that called
 * a public method would deadlock. Saves turn the map into text under the lock and hand it to the
 * shared writer, whose outcomes are collected later.
 */
#include "platform/prefs/preferences.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/file_io.h"
#include "platform/core/file_writer.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace eng {

namespace {

// One section per value type keeps each key's type across a save.
constexpr const char* kInts = "int";
constexpr const char* kFloats = "float";
constexpr const char* kStrings = "string";

} // namespace

Preferences& Preferences::Instance() {
    static Preferences instance{ForInstance{}};
    return instance;
}

// file_ stays empty until the first load, so code that uses the path has to load first.
Preferences::Preferences(ForInstance) : followsDataPath_(true) {}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
}

void Preferences::EnsureLoadedLocked() const {
    // Const readers come through here too, so the cast lets the first read fill the map.
    if (!loaded_) const_cast<Preferences*>(this)->LoadLocked();
}

void Preferences::LoadLocked() {
    // Set before the early returns: a missing or unreadable file still counts as loaded, so later
    // calls do not load again and wipe values set since.
    loaded_ = true;
    // Looked up at each load rather than at construction, which is what lets Reload() follow a
    // changed data path.
    if (followsDataPath_) file_ = PersistentDataPath() / kFileName;
    values_.clear();
    if (int stale = RemoveStaleTempFiles(file_.parent_path(), file_.filename().string()); stale > 0)
        Log::Info(Format("Removed {0} temporary files a stopped run left beside {1}", stale, file_.string()));
    std::error_code ec;
    // The error_code overload does not throw; a failed check returns false and is treated like a
    // missing file.
    if (!std::filesystem::exists(file_, ec)) return; // no file yet: an empty store
    std::string unreadable;
    std::optional<std::string> text = ReadRegularFile(file_, kMaxFileBytes, &unreadable);
    if (!text) {
        Log::Warning(
            Format("Preferences file {0} is not read ({1}); starting empty", file_.string(), unreadable));
        return;
    }

    // With exceptions off, broken text gives a discarded value, which is not an object. It
    // therefore takes the same branch as valid JSON with another root, such as [1].
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        // Keep the bad bytes for a post-mortem, then carry on empty rather than refuse to start.
        std::filesystem::path bad = file_;
        bad += ".bad";
        std::string why;
        bool kept = WriteFileAtomic(bad, *text, &why);
        Log::Warning(
            Format("Preferences file {0} is unreadable; starting empty{1}", file_.string(),
                   kept ? " (copy kept as " + bad.string() + ")" : " (could not keep a copy: " + why + ")"));
        return;
    }
    int skipped = 0;
    // An absent section is fine, a section that is no object counts as one skipped entry, and
    // otherwise each rejected entry counts once.
    auto section = [&](const char* name, auto accept) {
        auto it = doc.find(name);
        if (it == doc.end()) return;
        if (!it->is_object()) {
            ++skipped;
            return;
        }
        for (auto& [key, v] : it->items())
            if (!accept(key, v)) ++skipped;
    };
    // The sections fill one map in turn, so a key found under both "int" and "string" ends up as
    // the string.
    section(kInts, [&](const std::string& key, const nlohmann::json& v) {
        if (!v.is_number_integer()) return false;
        // Read as 64 bits so the range test comes before narrowing: 3000000000 is dropped, not
        // wrapped to a negative int.
        int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        values_[key] = int(n);
        return true;
    });
    section(kFloats, [&](const std::string& key, const nlohmann::json& v) {
        // Integers pass as well, so a hand-edited 2 in this section loads as 2.0f.
        if (!v.is_number()) return false;
        values_[key] = v.get<float>();
        return true;
    });
    section(kStrings, [&](const std::string& key, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        values_[key] = v.get<std::string>();
        return true;
    });
    if (skipped > 0)
        Log::Warning(
            Format("Preferences file {0}: {1} malformed entries were dropped", file_.string(), skipped));
}

bool Preferences::HasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    values_.erase(key);
}

void Preferences::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Loading first matters even here: otherwise the first later access would load the file and
    // bring the old entries back.
    EnsureLoadedLocked();
    values_.clear();
}

size_t Preferences::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    return values_.size();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type; nothing is converted, so a stored 2.0f
    // reads as the default here.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Must precede the assignment, because a load clears the map and would lose the new value.
    EnsureLoadedLocked();
    values_[key] = value;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    values_[key] = value;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    values_[key] = value;
}

bool Preferences::GetBool(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Any nonzero int is true, while a float or string under the key gives the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v != 0 : defaultValue;
}

std::string Preferences::SnapshotLocked() const {
    // All three sections are created up front, so an empty store still saves as a valid object.
    nlohmann::json doc = {{kInts, nlohmann::json::object()},
                          {kFloats, nlohmann::json::object()},
                          {kStrings, nlohmann::json::object()}};
    for (auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            doc[kInts][key] = *i;
        else if (auto* f = std::get_if<float>(&v))
            doc[kFloats][key] = *f;
        else
            doc[kStrings][key] = std::get<std::string>(v);
    }
    // Strings are meant to be UTF-8 text; a stray byte must not make the save throw.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

// Goes through all outcomes instead of stopping at the first failure, so each one is logged.
bool Preferences::ReportWrites() {
    bool ok = true;
    for (const FileWriter::Outcome& o : FileWriter::Shared().TakeOutcomes(file_))
        if (!o.ok) {
            Log::Warning(Format("Preferences not saved to {0}: {1}", file_.string(), o.error));
            ok = false;
        }
    return ok;
}

void Preferences::SaveSoon() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    // SaveSoon() returns before its own write is known to have worked, so failures of earlier
    // writes surface here.
    ReportWrites();
    FileWriter::Shared().WriteSoon(file_, SnapshotLocked());
}

bool Preferences::Save() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoadedLocked();
    FileWriter& writer = FileWriter::Shared();
    // The result is ignored on purpose: this takes out failures already recorded, so they cannot
    // make the present save return false.
    ReportWrites();
    writer.WriteSoon(file_, SnapshotLocked());
    // The outcome can be read only after the flush. The mutex stays held meanwhile, so other
    // threads using the store wait for the disk too.
    writer.Flush();
    return ReportWrites();
}

void Preferences::Reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Writes still on their way belong to the file as it was.
    FileWriter::Shared().Flush();
    // Has to run before LoadLocked(), which may change file_, the path the outcomes are looked up
    // by. Before a first load that path may still be empty.
    if (loaded_) ReportWrites();
    LoadLocked();
}

} // namespace eng
