#pragma once
// Remote configuration values: typed reads, each with a key and the default
// that comes back when the service has no usable value for the key.
//
// The local stand-in holds a JSON object of overrides, empty by default (so
// every default is in force), filled from a file (the app's "--remote FILE"
// option or the TIDYUP_REMOTE environment variable) or by tests, and
// changeable at run time; code that reads at every use sees a change at once.
//
// Reading rules of the stand-in:
// - absent key or JSON null: the default, quietly;
// - a value that does not parse as the type read: the default, and one warning
//   naming the key (again only after the value changes);
// - text reads: a string as it is (JSON records are kept as strings), a number
//   or bool as its JSON text, an object or array as its compact JSON text;
// - bool reads: true / false, or the text "true" / "false" in any case;
// - whole-number reads: integers in range, whole floats (3.0), or decimal text;
// - float and double reads: any number, or number text.
// A value nested deeper than kMaxDepth is refused when it is set (with a warning naming the
// key): reading it back as text would run out of stack.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/service_base.h"

namespace eng::services {

class RemoteValueStore {
public:
    virtual ~RemoteValueStore() = default;

    // The current store (the local stand-in unless a test installed another).
    static RemoteValueStore& GetInstance();
    static std::shared_ptr<RemoteValueStore> Shared();
    // Returns the previous store; null goes back to a fresh local stand-in.
    static std::shared_ptr<RemoteValueStore> SetInstance(std::shared_ptr<RemoteValueStore> store);

    virtual std::string Get(const std::string& key, const std::string& defaultValue) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual int64_t GetLong(const std::string& key, int64_t defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) = 0;
};

class LocalRemoteValueStore : public RemoteValueStore {
public:
    // The environment variable naming an overrides file for the default store.
    static constexpr const char* kEnvironmentVariable = "TIDYUP_REMOTE";
    // Remote records nest a few levels; this is far beyond any of them.
    static constexpr int kMaxDepth = 64;

    LocalRemoteValueStore() = default;
    // A store filled from TIDYUP_REMOTE when it names a file.
    static std::shared_ptr<LocalRemoteValueStore> FromEnvironment();

    // Replaces every value with the JSON object in `file`. A missing, unreadable
    // or malformed file, or one that is not an object, leaves the values as they
    // were, logs a warning and returns false.
    bool LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    // Replaces every value with the members of `object` (false when it is not one).
    bool SetValues(const nlohmann::json& object);
    // Sets one value; false, leaving the key as it was, when it nests too deep.
    bool SetValue(const std::string& key, nlohmann::json value);
    void RemoveValue(const std::string& key);
    void ClearValues();
    bool HasValue(const std::string& key) const { return values_.count(key) != 0; }
    const nlohmann::json& values() const { return values_; }

    // How often a key was read, by any type; for tests.
    int ReadCount(const std::string& key) const;

    std::string Get(const std::string& key, const std::string& defaultValue) override;
    int GetInt(const std::string& key, int defaultValue) override;
    int64_t GetLong(const std::string& key, int64_t defaultValue) override;
    bool GetBool(const std::string& key, bool defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    double GetDouble(const std::string& key, double defaultValue) override;

private:
    // The value to parse, or null when the default is in force without comment.
    const nlohmann::json* Find(const std::string& key);
    void WarnWrongType(const std::string& key, const char* type);

    nlohmann::json values_ = nlohmann::json::object();
    std::map<std::string, int> reads_;
    std::set<std::pair<std::string, std::string>> warned_; // (key, type) since the value last changed
};

} // namespace eng::services
