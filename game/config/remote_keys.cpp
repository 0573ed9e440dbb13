/*
 * Turns the typed key constants into reads from the remote value store and into rows of plain
 * data. The type of the key picks the ReadRemote overload: numeric values go from the store
 * through LimitRemote to the caller, while bools and texts come back as the store gives them.
 * Texts made from default records serve as the fallback for keys whose default is built at the
 * read. RemoteKeyList expands the same table and passes each constant to the Describe overload for
 * its type.
 */
#include "game/config/remote_keys.h"

#include "game/config/meta_records.h"
#include "game/config/remote_limits.h"
#include "game/framework/constants.h"
#include "platform/json/json.h"
#include "platform/services/remote_values.h"

namespace game {

namespace remote_defaults {
std::string HalloweenValues() {
    return eng::JsonWrite(HalloweenParams{});
}
std::string HalloweenCameraAngle() {
    return CameraTransform(eng::Vec3{-32.6f, 13.1f, 0.1f}, eng::Vec3{16.032f, 90.0f, 0.0f}).ToJson();
}
std::string CustomRankingItemPoints() {
    return eng::JsonWrite(AllCustomItems{});
}
std::string GashaponAllRewards() {
    // The engine's JSON utility writes a bare list as an empty object: no "m_AllRewards" in it.
    return "{}";
}
std::string GashaponAllGiftRewards() {
    return eng::JsonWrite(AllGiftRewards{});
}
std::string WeightChallengeAllContent() {
    return eng::JsonWrite(AllWeightChallengeContent{});
}
} // namespace remote_defaults

namespace {
eng::services::RemoteValueStore& Reader() {
    return eng::services::RemoteValueStore::GetInstance();
}
} // namespace

bool ReadRemote(const BoolKey& k) {
    return Reader().GetBool(std::string(k.key), k.def);
}
// Numbers are held to their key's range (remote_limits.h).
int ReadRemote(const IntKey& k) {
    // The default goes in twice, as the store's fallback and as an argument of the limit, so a
    // returned default passes through the limit too. For rk::RateUsLevel the calls are
    // GetInt("rate_us_level", 2) and then LimitRemote("rate_us_level", value, 2).
    return LimitRemote(k.key, Reader().GetInt(std::string(k.key), k.def), k.def);
}
float ReadRemote(const FloatKey& k) {
    return LimitRemote(k.key, Reader().GetFloat(std::string(k.key), k.def), k.def);
}
double ReadRemote(const DoubleKey& k) {
    return LimitRemote(k.key, Reader().GetDouble(std::string(k.key), k.def), k.def);
}
std::string ReadRemote(const TextKey& k) {
    return Reader().Get(std::string(k.key), std::string(k.def));
}
std::string ReadRemote(const MadeTextKey& k) {
    // The default text is built before Get runs, so its cost is paid at every read, even when the
    // store holds a value.
    return Reader().Get(std::string(k.key), k.makeDefault());
}
std::string ReadRemote(const GivenTextKey& k, const std::string& def) {
    return Reader().Get(std::string(k.key), def);
}

namespace {

RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name, const BoolKey& k) {
    return {g, reader, name, k.key, RemoteReadType::Bool, false, k.def, false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name, const IntKey& k) {
    return {g, reader, name, k.key, RemoteReadType::Int, false, k.def, false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name, const FloatKey& k) {
    return {g, reader, name, k.key, RemoteReadType::Float, false, k.def, false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name, const DoubleKey& k) {
    return {g, reader, name, k.key, RemoteReadType::Double, false, k.def, false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name, const TextKey& k) {
    // The view must be turned into a std::string explicitly, since RemoteValue has no string_view
    // alternative.
    return {g, reader, name, k.key, RemoteReadType::Text, k.json, std::string(k.def), false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name,
                       const MadeTextKey& k) {
    // The maker runs while the list is being built, so the list keeps that one text, whereas
    // ReadRemote makes it afresh.
    return {g, reader, name, k.key, RemoteReadType::Text, true, k.makeDefault(), false, {}};
}
RemoteKeyInfo Describe(RemoteKeyGroup g, std::string_view reader, std::string_view name,
                       const GivenTextKey& k) {
    return {g, reader, name, k.key, RemoteReadType::Text, true, std::string(), true, k.what};
}

} // namespace

const std::vector<RemoteKeyInfo>& RemoteKeyList() {
    // Filled on the first call. The macro drops kind, key and def, because rk::name already holds
    // them in typed form.
    static const std::vector<RemoteKeyInfo> list = {
#define TIDYUP_REMOTE_KEY_INFO(group, reader, name, kind, key, def)                                          \
    Describe(RemoteKeyGroup::group, #reader, #name, rk::name),
        TIDYUP_REMOTE_KEYS(TIDYUP_REMOTE_KEY_INFO)
#undef TIDYUP_REMOTE_KEY_INFO
    };
    return list;
}

const char* RemoteReadTypeName(RemoteReadType type) {
    switch (type) {
    case RemoteReadType::Bool:
        return "bool";
    case RemoteReadType::Int:
        return "int";
    case RemoteReadType::Float:
        return "float";
    case RemoteReadType::Double:
        return "double";
    case RemoteReadType::Text:
        return "text";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. With no default
    // label, compilers can warn when an enumerator has no case.
    return "?";
}

} // namespace game
