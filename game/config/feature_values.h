#pragma once
// Remote values that a feature adds, declared next to the feature that reads them with
// their key, default and reader together. The configuration knows none of them: a value
// joins the store of the running engine the first time it is asked for, read from the
// publisher's remote values, and is answered from the store after that.
//
//     inline const FeatureValue<int> kChestKeys{"chest_room_key_count", 3};
//     inline const FeatureValue<ChestRoomValues> kChestRoom{"chest_room_values", ChestRoomValues{}};
//     if (keys >= FeatureValues::Get(kChestKeys)) ...
//
// Flags, whole numbers, floats, doubles and texts are read as such; any other type is a
// JSON record read from the value's text, whose default stands when the text is empty,
// null or broken (a broken one is logged). A reader of one's own may replace that.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/config/remote_configuration_system.h"
#include "game/config/remote_limits.h"
#include "game/framework/game_wide.h"
#include "platform/core/object.h"
#include "platform/services/remote_values.h"

namespace game {

template <class T> struct FeatureValue {
    std::string key;
    T fallback;
    std::function<T(const FeatureValue&)> read = nullptr;
};

class FeatureValues {
public:
    template <class T> static const T& Get(const FeatureValue<T>& v) {
        Store& store = GameWide<Store>();
        for (Entry& e : store.entries)
            if (e.declaration == &v) return *static_cast<const T*>(e.value.get());
        Entry e{&v, nullptr, [&v] { return std::shared_ptr<const void>(std::make_shared<const T>(Read(v))); }};
        e.value = e.reread();
        store.entries.push_back(std::move(e));
        return *static_cast<const T*>(store.entries.back().value.get());
    }

    // Reads every value asked for so far again, for when new remote values have arrived.
    static void Refresh() {
        for (Entry& e : GameWide<Store>().entries)
            e.value = e.reread();
    }
    static size_t Count() { return GameWide<Store>().entries.size(); }

    template <class T> static T Read(const FeatureValue<T>& v) {
        if (v.read) return v.read(v);
        auto& remote = eng::services::RemoteValueStore::GetInstance();
        if constexpr (std::is_same_v<T, bool>) {
            return remote.GetBool(v.key, v.fallback);
        } else if constexpr (std::is_same_v<T, int>) {
            return LimitRemote(v.key, remote.GetInt(v.key, v.fallback), v.fallback);
        } else if constexpr (std::is_same_v<T, float>) {
            return LimitRemote(v.key, remote.GetFloat(v.key, v.fallback), v.fallback);
        } else if constexpr (std::is_same_v<T, double>) {
            return LimitRemote(v.key, remote.GetDouble(v.key, v.fallback), v.fallback);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return remote.Get(v.key, v.fallback);
        } else {
            T record;
            const std::string text = remote.Get(v.key, "");
            switch (config_detail::ParseRecord(text, record)) {
            case JsonTextKind::Record:
                return record;
            case JsonTextKind::Broken:
                config_detail::WarnBroken(v.key, eng::ShortTypeName<T>());
                return v.fallback;
            case JsonTextKind::Null:
            case JsonTextKind::Empty:
                return v.fallback;
            }
            return v.fallback;
        }
    }

private:
    struct Entry {
        const void* declaration;
        std::shared_ptr<const void> value;
        std::function<std::shared_ptr<const void>()> reread;
    };
    struct Store {
        std::vector<Entry> entries;
    };
};

} // namespace game
