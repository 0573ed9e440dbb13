#pragma once
// The publisher's analytics: events with a name, the level number and ordered
// typed parameters; level started / completed / failed; currency
// transactions; purchase verification; the in-app-purchase barring query; the
// privacy settings view.
//
// The local stand-in keeps every call in memory and appends it as one JSON
// line to "analytics.jsonl" in the persistent data folder. Each line goes out
// whole in a single append-mode write, so a killed process leaves only whole
// lines behind; a torn last line left by anything else is closed off before
// the next line is added.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"
#include "platform/services/enum_name.h"
#include "platform/services/service_base.h"

namespace eng::services {

// Ordered, typed parameters of one report. Adding a key that is already there
// replaces its value in place.
class AnalyticsParams {
public:
    // Booleans are kept as the texts "True" / "False".
    using Value = std::variant<int, int64_t, double, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    AnalyticsParams() = default;

    template <class T>
    requires std::is_arithmetic_v<T> AnalyticsParams& Add(std::string key, T value) {
        if constexpr (std::is_same_v<T, bool>) {
            return Put(std::move(key), std::string(value ? "True" : "False"));
        } else if constexpr (std::is_floating_point_v<T>) {
            return Put(std::move(key), double(value));
        } else if constexpr (std::is_signed_v<T> && sizeof(T) <= sizeof(int)) {
            return Put(std::move(key), int(value));
        } else {
            return Put(std::move(key), int64_t(value));
        }
    }
    AnalyticsParams& Add(std::string key, std::string value) { return Put(std::move(key), std::move(value)); }
    AnalyticsParams& Add(std::string key, std::string_view value) {
        return Put(std::move(key), std::string(value));
    }
    AnalyticsParams& Add(std::string key, const char* value) {
        return Put(std::move(key), std::string(value ? value : ""));
    }
    // An enum by its name from eng::JsonEnumNames<E>; a value missing from the
    // table is written as its number, in text.
    template <class E>
    requires json_detail::NamedEnum<E> AnalyticsParams& AddEnum(std::string key, E value) {
        return Put(std::move(key), NameOf(value));
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    const Value* Find(std::string_view key) const;
    // The value as text ("" when absent): numbers in their JSON form.
    std::string Text(std::string_view key) const;
    // {"key": value, ...} in order.
    nlohmann::ordered_json ToJson() const;

private:
    AnalyticsParams& Put(std::string key, Value value);
    std::vector<Entry> entries_;
};

struct PurchaseVerification {
    std::string productId;
    std::string receipt;
    float localPrice = 0;
    std::string localCurrency;
    double price = 0;
    std::string source;
};

struct VerificationResult {
    bool valid = true;
    std::string message;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    static AnalyticsService& GetInstance();
    static std::shared_ptr<AnalyticsService> Shared();
    static std::shared_ptr<AnalyticsService> SetInstance(std::shared_ptr<AnalyticsService> service);

    // An empty bag means "no parameters".
    virtual void Event(const std::string& name, int level, const AnalyticsParams& params = {}) = 0;
    virtual void LevelStarted(int level, const std::string& levelId, const AnalyticsParams& params = {}) = 0;
    virtual void LevelCompleted(int level, const std::string& levelId, const AnalyticsParams& params = {},
                                std::optional<int> score = std::nullopt) = 0;
    virtual void LevelFailed(int level, const std::string& levelId, const AnalyticsParams& params = {},
                             std::optional<int> score = std::nullopt) = 0;
    // A currency change: the amount and the balance after it, whole numbers.
    virtual void Transaction(const std::string& currency, int level, int64_t amount, int64_t balance,
                             const std::string& source) = 0;
    // The answer arrives in a later frame; dropped when `owner` is gone by then.
    virtual void VerifyPurchase(const PurchaseVerification& purchase,
                                std::function<void(const VerificationResult&)> done,
                                const Object* owner = nullptr) = 0;
    // Whether in-app purchases are barred for this player; answered in a later frame.
    virtual void IsIapBanned(std::function<void(bool banned, const std::string& message)> done,
                             const Object* owner = nullptr) = 0;
    virtual void ShowPrivacySettings() = 0;
};

// One call as the stand-in saw it; `line` is what went to the file.
struct AnalyticsRecord {
    std::string call; // "event", "level_started", "level_completed", "level_failed", "transaction",
                      // "verify_purchase", "iap_banned_query", "privacy_settings"
    std::string name; // the event's name; the currency of a transaction; the product of a verification
    int level = 0;
    AnalyticsParams params;
    nlohmann::ordered_json line;
};

class LocalAnalyticsService : public AnalyticsService, public Object {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    LocalAnalyticsService() = default;

    void Event(const std::string& name, int level, const AnalyticsParams& params = {}) override;
    void LevelStarted(int level, const std::string& levelId, const AnalyticsParams& params = {}) override;
    void LevelCompleted(int level, const std::string& levelId, const AnalyticsParams& params = {},
                        std::optional<int> score = std::nullopt) override;
    void LevelFailed(int level, const std::string& levelId, const AnalyticsParams& params = {},
                     std::optional<int> score = std::nullopt) override;
    void Transaction(const std::string& currency, int level, int64_t amount, int64_t balance,
                     const std::string& source) override;
    void VerifyPurchase(const PurchaseVerification& purchase,
                        std::function<void(const VerificationResult&)> done,
                        const Object* owner = nullptr) override;
    void IsIapBanned(std::function<void(bool banned, const std::string& message)> done,
                     const Object* owner = nullptr) override;
    void ShowPrivacySettings() override;

    // ---- answers and settings ----
    void SetIapBanned(bool banned, std::string message = {});
    void SetVerificationResult(VerificationResult result) { verification_ = std::move(result); }
    // The file lines go to; empty (the default) means PersistentDataPath()/"analytics.jsonl",
    // looked up at every write.
    void SetFilePath(std::filesystem::path file) { file_ = std::move(file); }
    std::filesystem::path filePath() const;
    // Off: memory only.
    void SetFileEnabled(bool enabled) { fileEnabled_ = enabled; }

    // ---- what was reported ----
    const std::vector<AnalyticsRecord>& records() const { return records_; }
    // Event reports (call "event") with this name.
    int Count(std::string_view eventName) const;
    // The last record of any call with this name, or null.
    const AnalyticsRecord* Last(std::string_view name) const;
    std::vector<std::string> EventNames() const;
    void ClearRecords() { records_.clear(); }
    int privacyViewsShown() const { return privacyViews_; }

private:
    void Record(std::string call, std::string name, int level, const AnalyticsParams& params,
                nlohmann::ordered_json extra);
    void Append(const std::string& line);

    std::vector<AnalyticsRecord> records_;
    int64_t seq_ = 0;
    bool banned_ = false;
    std::string bannedMessage_;
    VerificationResult verification_;
    std::filesystem::path file_;
    bool fileEnabled_ = true;
    std::filesystem::path tailChecked_; // the file whose last byte was checked
    bool warnedWrite_ = false;
    int privacyViews_ = 0;
};

} // namespace eng::services
