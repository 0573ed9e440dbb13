#pragma once
// Remote values read at every use: each property asks the remote-value reader for its key
// with its default each time it is read, so a change on the service shows at the next read.
// Four flags are read once, when the one instance is created. Keys, types and defaults are
// the Once and B rows of the remote key list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/remote_keys.h"

namespace game {

class ConfigVars {
public:
    static ConfigVars& Instance();

    static constexpr std::string_view LevelIDsDefault = remote_defaults::LevelIDs;
    static constexpr std::string_view HalloweenLevelIDsDefault = remote_defaults::HalloweenLevelIDs;
    static constexpr std::string_view LevelMoveCountDefault = remote_defaults::LevelMoveCounts;
    static constexpr std::string_view LevelMoveCountRep = remote_defaults::LevelMoveCountRepetition;

    // Read once, at creation.
    bool bannerOff = false;
    bool newBasketSystem = false;
    bool selectedBasketHighlight = false;
    bool interstitialPreloaderScreen = false;

    // One read-only property per B row: ConfigVars::Instance().levelLoopFromIndex().
#define TIDYUP_CONFIG_VAR_Once(group, reader, name, kind, key, def)
#define TIDYUP_CONFIG_VAR_A(group, reader, name, kind, key, def)
#define TIDYUP_CONFIG_VAR_C(group, reader, name, kind, key, def)
#define TIDYUP_CONFIG_VAR_B(group, reader, name, kind, key, def)                                             \
    auto name() const {                                                                                      \
        return ReadRemote(rk::name);                                                                         \
    }
#define TIDYUP_CONFIG_VAR(group, reader, name, kind, key, def)                                               \
    TIDYUP_CONFIG_VAR_##group(group, reader, name, kind, key, def)
    TIDYUP_REMOTE_KEYS(TIDYUP_CONFIG_VAR)
#undef TIDYUP_CONFIG_VAR
#undef TIDYUP_CONFIG_VAR_B
#undef TIDYUP_CONFIG_VAR_C
#undef TIDYUP_CONFIG_VAR_A
#undef TIDYUP_CONFIG_VAR_Once

    // Every property by its name, for tests and the debug panel.
    struct Property {
        std::string_view name;
        std::function<RemoteValue(const ConfigVars&)> read;
    };
    static const std::vector<Property>& Properties();

    // Forgets the instance (each test starts from a new one).
    static void ResetInstance();

private:
    ConfigVars();
};

} // namespace game
