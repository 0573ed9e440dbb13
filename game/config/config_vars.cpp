/*
 * Creates the one ConfigVars on first use, keeps it in engine-held storage, and expands the remote
 * key list into a table of named readers. The constructor fixes four flags for the instance's
 * lifetime, while the table's readers fetch their values at each call.
 */
#include "game/config/config_vars.h"

#include <memory>

#include "game/framework/game_wide.h"

namespace game {

namespace {
// Held by the engine: a fresh engine reads the four start-up flags again.
struct ConfigVarsSlot {
    std::unique_ptr<ConfigVars> instance;
};
std::unique_ptr<ConfigVars>& Slot() {
    return GameWide<ConfigVarsSlot>().instance;
}
} // namespace

ConfigVars::ConfigVars()
    : bannerOff(ReadRemote(rk::bannerOff)), newBasketSystem(ReadRemote(rk::newBasketSystem)),
      selectedBasketHighlight(ReadRemote(rk::selectedBasketHighlight)),
      interstitialPreloaderScreen(ReadRemote(rk::interstitialPreloaderScreen)) {}

ConfigVars& ConfigVars::Instance() {
    auto& slot = Slot();
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    if (!slot) slot.reset(new ConfigVars());
    return *slot;
}

// The next Instance() call builds a new object and reads the four flags again. References obtained
// before the reset dangle, so don't keep them across it.
void ConfigVars::ResetInstance() {
    Slot().reset();
}

const std::vector<ConfigVars::Property>& ConfigVars::Properties() {
    // Token pasting picks a macro by the row's group: a B row yields an entry, while Once, A and C
    // rows expand to nothing. A new group in the key list needs its own macro here or this won't
    // compile.
    static const std::vector<Property> list = {
#define TIDYUP_PROPERTY_Once(group, reader, name, kind, key, def)
#define TIDYUP_PROPERTY_A(group, reader, name, kind, key, def)
#define TIDYUP_PROPERTY_C(group, reader, name, kind, key, def)
#define TIDYUP_PROPERTY_B(group, reader, name, kind, key, def)                                               \
    Property{#name, [](const ConfigVars& c) { return RemoteValue(c.name()); }},
#define TIDYUP_PROPERTY(group, reader, name, kind, key, def)                                                 \
    TIDYUP_PROPERTY_##group(group, reader, name, kind, key, def)
        TIDYUP_REMOTE_KEYS(TIDYUP_PROPERTY)
#undef TIDYUP_PROPERTY
#undef TIDYUP_PROPERTY_B
#undef TIDYUP_PROPERTY_C
#undef TIDYUP_PROPERTY_A
#undef TIDYUP_PROPERTY_Once
    };
    return list;
}

} // namespace game
