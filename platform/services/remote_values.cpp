/*
 * Answers typed configuration reads from a JSON object of overrides, falling back to the caller's
 * default. Each typed getter goes through Find, which counts the read and filters out absent and
 * null values, then converts what is left. A failed conversion goes to WarnWrongType, which logs
 * once per key and type until the value is set, removed or cleared. Writers reject deeply nested
 * values before they enter values_, which lets Get turn a stored value into text without checking
 * its depth.
 */
#include "platform/services/remote_values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/file_io.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace eng::services {

namespace {

detail::InstanceSlot<RemoteValueStore>& Slot() {
    static detail::InstanceSlot<RemoteValueStore> slot;
    return slot;
}

std::shared_ptr<RemoteValueStore> MakeDefault() {
    return LocalRemoteValueStore::FromEnvironment();
}

std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Compares byte by byte. The casts matter because std::tolower is undefined for negative char
// values other than EOF.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole number of type I from a JSON number or decimal text.
template <class I> bool ReadWhole(const nlohmann::json& v, I& out) {
    // Unsigned has to be tested first: is_number_integer is also true for unsigned values, and one
    // above the int64_t maximum would wrap negative when read as int64_t.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<I>::max())) return false;
        out = I(u);
        return true;
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < int64_t(std::numeric_limits<I>::min()) || i > int64_t(std::numeric_limits<I>::max()))
            return false;
        out = I(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 gives 3 while 3.5 is refused. For int the upper bound is 2^31 = 2147483648, itself
        // refused. The int64_t maximum has no exact double, hence the power of two with >= instead
        // of a comparison with max. Checking before the cast matters, since converting an
        // out-of-range double is undefined.
        if (!std::isfinite(d) || d != std::floor(d)) return false;
        // Both bounds are exact in a double: -2^k below, 2^k (max + 1) above.
        if (d < double(std::numeric_limits<I>::min()) || d >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            return false;
        out = I(d);
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if constexpr (sizeof(I) <= sizeof(int)) {
            int x = 0;
            if (!TryParseInt(s, x)) return false;
            out = I(x);
        } else {
            int64_t x = 0;
            if (!TryParseInt64(s, x)) return false;
            out = I(x);
        }
        return true;
    }
    // Bools, arrays and objects end here, so true is not read as 1.
    return false;
}

// How deep `v` nests (a scalar is 0), stopping once past `limit`. Without recursion: the
// value may be deep enough to exhaust the stack.
int Depth(const nlohmann::json& v, int limit) {
    // Each entry pairs a value with the number of containers around it. For [[1]] the outer array
    // is taken at 0 and gives depth 1, the inner at 1 gives 2, and the number is skipped, so the
    // result is 2. An empty array still counts as 1.
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&v, 0}};
    int deepest = 0;
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        if (deepest > limit) return deepest;
        for (const auto& item : *j)
            todo.emplace_back(&item, d + 1);
    }
    return deepest;
}

bool TooDeep(const std::string& key, const nlohmann::json& v) {
    // Depth stops at the first container past the limit, so a hugely nested value costs no more
    // than finding level 65. Exactly 64 levels are accepted.
    if (Depth(v, LocalRemoteValueStore::kMaxDepth) <= LocalRemoteValueStore::kMaxDepth) return false;
    Log::Warning(Format("Remote value '{0}' nests deeper than {1} levels; it is not used", key,
                        LocalRemoteValueStore::kMaxDepth));
    return true;
}

bool ReadDouble(const nlohmann::json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (v.is_string()) return TryParseDouble(v.get_ref<const std::string&>(), out);
    return false;
}

} // namespace

RemoteValueStore& RemoteValueStore::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<RemoteValueStore> RemoteValueStore::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<RemoteValueStore> RemoteValueStore::SetInstance(std::shared_ptr<RemoteValueStore> store) {
    return Slot().Set(std::move(store));
}

std::shared_ptr<LocalRemoteValueStore> LocalRemoteValueStore::FromEnvironment() {
    auto store = std::make_shared<LocalRemoteValueStore>();
    const char* path = std::getenv(kEnvironmentVariable);
    // An unset or empty variable leaves the store empty. A load failure is only logged, so the
    // caller still gets a usable store in which the defaults apply.
    if (path && *path) store->LoadFile(path);
    return store;
}

bool LocalRemoteValueStore::LoadFile(const std::filesystem::path& file, std::string* error) {
    // Shared exit for the checks below. They all run before SetValues, which is what keeps the old
    // values intact on failure. On success error is not written.
    auto fail = [&](const std::string& why) {
        Log::Warning(Format("Remote values file {0} not used: {1}", file.string(), why));
        if (error) *error = why;
        return false;
    };
    std::optional<std::string> text = ReadFile(file);
    if (!text) return fail("it is missing or unreadable");
    // The false argument turns off parse exceptions; bad input comes back as a discarded value,
    // tested next.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) return fail("it is not valid JSON");
    if (!parsed.is_object()) return fail("it is not a JSON object");
    // Members that nest too deep are dropped one by one, so the load can succeed with fewer values
    // than the file holds. The count logged below is taken afterwards and covers only those kept.
    SetValues(std::move(parsed));
    Log::Info(Format("Remote values: {0} overrides from {1}", values_.size(), file.string()));
    return true;
}

bool LocalRemoteValueStore::SetValues(const nlohmann::json& object) {
    if (!object.is_object()) return false;
    // Built separately and swapped in at the end, so passing this store's own values() is
    // harmless.
    nlohmann::json kept = nlohmann::json::object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!TooDeep(it.key(), it.value())) kept[it.key()] = it.value();
    values_ = std::move(kept);
    warned_.clear();
    return true;
}

bool LocalRemoteValueStore::SetValue(const std::string& key, nlohmann::json value) {
    if (TooDeep(key, value)) return false;
    values_[key] = std::move(value);
    // One key can have an entry for each type it was misread as. All of them go, so a new value
    // that is also wrong is reported again.
    std::erase_if(warned_, [&](const auto& w) { return w.first == key; });
    return true;
}

void LocalRemoteValueStore::RemoveValue(const std::string& key) {
    values_.erase(key);
    std::erase_if(warned_, [&](const auto& w) { return w.first == key; });
}

void LocalRemoteValueStore::ClearValues() {
    values_ = nlohmann::json::object();
    warned_.clear();
}

// Counts survive changes to the values, including ClearValues. find is used so that asking about
// an unread key adds no entry.
int LocalRemoteValueStore::ReadCount(const std::string& key) const {
    auto it = reads_.find(key);
    return it == reads_.end() ? 0 : it->second;
}

const nlohmann::json* LocalRemoteValueStore::Find(const std::string& key) {
    // Counted before the lookup, so reads that end in the default are included.
    ++reads_[key];
    auto it = values_.find(key);
    // A stored null reads as absent, although HasValue still reports the key. The pointer returned
    // below refers into values_ and must be used before the values change.
    if (it == values_.end() || it->is_null()) return nullptr;
    return &*it;
}

void LocalRemoteValueStore::WarnWrongType(const std::string& key, const char* type) {
    // insert reports false when the pair is already there, which keeps a read repeated every frame
    // from flooding the log. Reading the text "abc" as int and then as bool gives two warnings,
    // one per type.
    if (!warned_.insert({key, type}).second) return;
    Log::Warning(Format("Remote value '{0}' is not a {1}; the default is used", key, type));
}

std::string LocalRemoteValueStore::Get(const std::string& key, const std::string& defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    // Strings skip dump, which would add quotes and escapes. For other types the replace handler
    // substitutes invalid UTF-8 inside nested strings, where the default handler would throw.
    if (v->is_string()) return v->get<std::string>();
    // Numbers, bools, and records written inline: their JSON text.
    return v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int LocalRemoteValueStore::GetInt(const std::string& key, int defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    int out = 0;
    if (ReadWhole(*v, out)) return out;
    WarnWrongType(key, "int");
    return defaultValue;
}

int64_t LocalRemoteValueStore::GetLong(const std::string& key, int64_t defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    int64_t out = 0;
    if (ReadWhole(*v, out)) return out;
    WarnWrongType(key, "long");
    return defaultValue;
}

bool LocalRemoteValueStore::GetBool(const std::string& key, bool defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        // Surrounding blanks are allowed, so " True " reads as true. The text "1" and the number 1
        // match nothing and fall through to the warning.
        std::string s = Trim(v->get_ref<const std::string&>());
        if (EqualsNoCase(s, "true")) return true;
        if (EqualsNoCase(s, "false")) return false;
    }
    WarnWrongType(key, "bool");
    return defaultValue;
}

float LocalRemoteValueStore::GetFloat(const std::string& key, float defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    // Read as double first so the range can be checked before narrowing: 1e39 is finite but above
    // the float maximum of about 3.4e38, so it yields the default.
    double d = 0;
    // A finite value beyond the float range does not fit the type.
    if (ReadDouble(*v, d) && !(std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())))
        return float(d);
    WarnWrongType(key, "float");
    return defaultValue;
}

double LocalRemoteValueStore::GetDouble(const std::string& key, double defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    double d = 0;
    if (ReadDouble(*v, d)) return d;
    WarnWrongType(key, "double");
    return defaultValue;
}

} // namespace eng::services
