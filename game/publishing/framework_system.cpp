/*
 * Drives the feature handlers through one table of getters, kHandlerOrder. Warm-up walks the whole
 * table for the remote steps; Initialize later starts the ads and walks all but the last entry to
 * register listeners, and DeInitialize walks the same range to remove them. The handlers belong to
 * FrameworkHandlerManager, so this system keeps no list of its own and asks for them again on each
 * pass.
 */
#include "game/publishing/framework_system.h"

#include <iterator>

#include "game/config/ui_records.h"
#include "game/publishing/base_framework_handler.h"
#include "game/publishing/framework_handlers.h"

namespace game {

namespace {
// Gives each handler type the same function signature, so that different types fit into one
// constexpr table and nothing is created until a getter is called.
template <class T> IFrameworkHandlerBase* Get() {
    return FrameworkHandlerManager::GetHandler<T>();
}

using HandlerGetter = IFrameworkHandlerBase* (*)();

// The fixed order of the remote steps and of the listeners.
constexpr HandlerGetter kHandlerOrder[] = {
    &Get<SocialMediaFrameworkHandler>,   &Get<TimedContentFrameworkHandler>,
    &Get<GetMoneyPopUpFrameworkHandler>, &Get<LevelSegmentFrameworkHandler>,
    &Get<PainterFrameworkHandler>,       &Get<NoAdsPopUpFrameworkHandler>,
    &Get<ChestRoomFrameworkHandler>,     &Get<SkinShopFrameworkHandler>,
    &Get<GroceryShopFrameworkHandler>,   &Get<RouletteFrameworkHandler>,
    &Get<BonusLevelFrameworkHandler>,    &Get<BasketFrameworkHandler>,
    &Get<BoxFrameworkHandler>,           &Get<SettingsFrameworkHandler>,
    &Get<PlacementFrameworkHandler>,     &Get<IAPFrameworkHandler>,
    &Get<ButtonFrameworkHandler>,        &Get<CurrencyFrameworkHandler>,
    &Get<GameplayFrameworkHandler>,      &Get<AdFrameworkHandler>,
    &Get<LevelSystemFrameworkHandler>,
};
// Every handler but the last (the level-system handler) listens.
constexpr size_t kListeningHandlers = std::size(kHandlerOrder) - 1;
} // namespace

// Calling this creates any handler not yet requested. The vector is new each time, but its
// pointers are borrowed and must not be deleted.
std::vector<IFrameworkHandlerBase*> FrameworkSystem::Handlers() {
    std::vector<IFrameworkHandlerBase*> out;
    for (HandlerGetter get : kHandlerOrder)
        out.push_back(get());
    return out;
}

void FrameworkSystem::SetRemoteConfigs() {
    // Each handler is created just before its own step.
    for (HandlerGetter get : kHandlerOrder)
        get()->SetRemoteConfig();
}

void FrameworkSystem::ListenEvents() {
    for (size_t i = 0; i < kListeningHandlers; ++i)
        kHandlerOrder[i]()->ListenEvents();
}

// Uses the same bound as ListenEvents; if the two ranges differed, some handler would keep its
// listeners.
void FrameworkSystem::RemoveEventListeners() {
    for (size_t i = 0; i < kListeningHandlers; ++i)
        kHandlerOrder[i]()->UnlistenEvents();
}

void FrameworkSystem::InitializeMonetization() {
    FrameworkHandlerManager::GetHandler<AdFrameworkHandler>()->InitializeMonetization();
}

// Reports progress as 25, 40, 60 and 80 around the work. Monetization starts before the listeners
// are registered, so an event sent synchronously while it starts does not reach them through this
// pass.
void FrameworkSystem::Initialize() {
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(25));
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(40));
    BaseSystem<FrameworkSystem>::Initialize();
    InitializeMonetization();
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(60));
    ListenEvents();
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(80));
}

void FrameworkSystem::DeInitialize() {
    BaseSystem<FrameworkSystem>::DeInitialize();
    RemoveEventListeners();
}

FrameworkSystem* FrameworkSystem::Find() {
    if (auto* registered = Tovan::FindRegistered<FrameworkSystem>()) return registered;
    // Current() is asked for only when an engine exists; without one the result is null, which
    // callers must handle.
    if (!eng::Engine::HasCurrent()) return nullptr;
    return eng::Engine::Current().FindObjectOfType<FrameworkSystem>();
}

std::array<InterstitialShowValues, kInterstitialSlotCount> FrameworkSystem::DefaultPacing() {
    std::array<InterstitialShowValues, kInterstitialSlotCount> table;
    for (int i = 0; i < kInterstitialSlotCount; ++i) {
        // The two v2 box slots get (true, 15, 30, 5, true); the other slots get (true, 30, 30, 5,
        // false).
        bool second = i == int(InterstitialType::BoxReturnButtonv2) || i == int(InterstitialType::BoxInterv2);
        table[i] = second ? InterstitialShowValues(true, 15, 30, 5, true)
                          : InterstitialShowValues(true, 30, 30, 5, false);
    }
    return table;
}

} // namespace game
