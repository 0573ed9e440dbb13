#include "platform/prefs/preferences.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/file_io.h"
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

Preferences::Preferences(ForInstance) : followsDataPath_(true) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
}

void Preferences::LoadLocked() {
    if (followsDataPath_) file_ = PersistentDataPath() / kFileName;
    values_.clear();
    std::optional<std::string> text = ReadFile(file_);
    if (!text) return; // no file yet: an empty store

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
    section(kInts, [&](const std::string& key, const nlohmann::json& v) {
        if (!v.is_number_integer()) return false;
        int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        values_[key] = int(n);
        return true;
    });
    section(kFloats, [&](const std::string& key, const nlohmann::json& v) {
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
    return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.erase(key);
}

void Preferences::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
}

size_t Preferences::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.size();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

bool Preferences::GetBool(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v != 0 : defaultValue;
}

bool Preferences::Save() {
    std::lock_guard<std::mutex> lock(mutex_);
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
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    std::string why;
    if (!WriteFileAtomic(file_, text, &why)) {
        Log::Warning(Format("Preferences not saved to {0}: {1}", file_.string(), why));
        return false;
    }
    return true;
}

void Preferences::Reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
}

} // namespace eng
