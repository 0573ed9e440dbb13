/*
 * Draws the content of the chests in a visit to the chest room and keeps the keys that open them.
 * The draw starts with PrepareForChestRoom, which picks the prize and clears the count; each
 * GetContentContainer call then returns the prize or an amount of coins. Keys are an ordinary
 * currency, so the event handlers registered in Initialize turn paid, picked-up and spent keys
 * into changes of one balance. The level rule ties both ways of earning keys together through the
 * saved lastKeyLevelIndex.
 */
#include "game/meta/chest_room_system.h"

#include <algorithm>
#include <cmath>

#include "game/config/remote_configuration_system.h"
#include "game/economy/category_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/shop_catalogue.h"
#include "game/economy/skin_events.h"
#include "game/framework/game_state_events.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_system.h"
#include "game/meta/chest_room_rules.h"
#include "game/meta/key_bubble.h"
#include "game/publishing/meta_feature_events.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace game {

// ---- the visit's draw ----

ChestRoomItemValues ChestRoomDataHolder::Values() const {
    // The configuration is read again on each call, so values that change during a visit apply
    // from the next chest.
    RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (remote && remote->ChestRoomItemValues) return *remote->ChestRoomItemValues;
    return ChestRoomItemValues(0.1f, 0.3f, 1.0f, 20, 30);
}

int ChestRoomDataHolder::MinCurrencyAmount() const {
    return Values().MinimumCurrency;
}

int ChestRoomDataHolder::MaxCurrencyAmount() const {
    return Values().MaximumCurrency;
}

// Must run before a visit's first chest, because the draw relies on the count and the won flag
// being cleared here. The prize is the first item, in the category's own order, that the inventory
// has not unlocked; it stays null when all are unlocked or a system is absent, and the visit then
// pays only coins.
void ChestRoomDataHolder::PrepareForChestRoom(CategorySystem* categorySystem) {
    OpenedChests = 0;
    BestPrizeOwned = false;
    BestPrize = nullptr;
    InventorySystem* inventory = Tovan::GetSystem<InventorySystem>();
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    if (categorySystem && inventory) {
        const SetupType setup = levels ? levels->CurrentSetupType() : SetupType::Fridge;
        for (const ShopItemDataSO* item : categorySystem->GetChestRoomItems(setup))
            if (item && !inventory->IsItemUnlocked(item->ItemID)) {
                BestPrize = item;
                break;
            }
    }
    // Sent for a null prize too, so listeners can drop the picture of the previous visit.
    EventManager::Send(BestPrizeSetEvent::Create(BestPrize));
}

float ChestRoomDataHolder::GetBestPrizeChance() const {
    eng::Log::InfoF("OpenedChest: {0}", OpenedChests);
    return BestPrizeChance(Values(), OpenedChests);
}

// Call it once per chest, since each call moves the count on. The count rises before the draw, so
// the chance includes the chest being opened: the fourth chest makes it 4 and uses
// OneRWItemProbability, the seventh TwoRWItemProbability.
ChestContentContainer ChestRoomDataHolder::GetContentContainer() {
    ++OpenedChests;
    // The generated roll stays below 1, so a chance of 1.0 wins every time, while a chance of 0
    // never does.
    const float r = roll ? roll() : eng::Random::Global().Range(0.0f, 0.99f);
    eng::Log::InfoF("UserChance: {0}", r);
    if (!BestPrizeOwned && BestPrize && r < GetBestPrizeChance()) {
        // Set before the events go out, so their handlers already see the prize as won; later
        // chests of the visit then fall through to coins.
        BestPrizeOwned = true;
        eng::Log::Info("Shop");
        EventManager::Send(ShopItemBoughtEvent::Create(BestPrize->ItemID));
        EventManager::Send(
            ShopItemPreviewedEvent::Create(BestPrize->ItemID, std::nullopt, BoxSkinType::Default));
        return ChestContentContainer(BestPrize);
    }
    const int lo = MinCurrencyAmount();
    // Keeps the range valid when the configured maximum is below the minimum: 30 and 20 give 30 to
    // 30.
    const int hi = std::max(lo, MaxCurrencyAmount());
    return ChestContentContainer(coins ? coins(lo, hi) : eng::Random::Global().Range(lo, hi + 1));
}

// ---- keys ----

void ChestRoomSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnAddKey);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnKeyPicked);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnChestOpened);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnGetMoreKeys);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnBubbleKey);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomSystem::OnGamePlaying);
}

// The bubble's window is fetched only on levels that offer it.
void ChestRoomSystem::OnGamePlaying(const GamePlayingEvent&) {
    if (!IsRwBubbleActiveInLevel()) return;
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    if (KeyBubbleCanvas* bubble = windows ? windows->ForceGet<KeyBubbleCanvas>() : nullptr)
        bubble->InternalInitialize();
}

void ChestRoomSystem::DeInitialize() {
    handlers_.Clear();
}

void ChestRoomSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::ChestRoom::LastKeyLevelIndex, lastKeyLevelIndex);
}

CurrencyData* ChestRoomSystem::KeyData() {
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    return currencies ? currencies->GetCurrency(CurrencySystem::Key) : nullptr;
}

ChestRoom ChestRoomSystem::Record() const {
    RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (remote && remote->IsChestRoomActive) return *remote->IsChestRoomActive;
    return ChestRoom(true, 2, 2, true, 3, 2);
}

bool ChestRoomSystem::IsEnoughKeyCollected() {
    CurrencyData* keys = KeyData();
    // The fraction is cut off first, so 2.9 counts as two keys and is not enough, while 3.0 is.
    return keys && std::trunc(keys->Currency()) > 2;
}

// One rule serves both keys and the bubble, with different first levels and repeat counts. Both
// compare against the same lastKeyLevelIndex, so a key taken either way ends both offers until the
// highest level rises.
bool ChestRoomSystem::LevelRule(bool bubble) {
    const ChestRoom r = Record();
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    KeyLevelFacts f;
    f.roomActive = r.IsChestRoomActive;
    f.featureSwitch = !bubble || r.IsRwKeyBubbleActive;
    f.bonusLevel = levels && levels->IsCurrentLevelBonus();
    f.highest = levels ? levels->highestLevelNumber : 1;
    f.first = bubble ? r.FirstRwBubbleLevel : r.FirstKeyLevelIndex;
    f.perLevel = bubble ? r.PerLevelCountRwKeyBubble : r.PerLevelCountKey;
    f.lastKeyLevelIndex = lastKeyLevelIndex;
    return IsKeyLevel(f);
}

bool ChestRoomSystem::IsRwBubbleActiveInLevel() {
    return LevelRule(true);
}

bool ChestRoomSystem::IsKeyActiveInLevel() {
    return LevelRule(false);
}

void ChestRoomSystem::Editor_CollectChestKey(int keyCount) {
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(keyCount, false);
}

void ChestRoomSystem::Editor_RemoveAllKeys() {
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(-keys->Currency(), false);
}

void ChestRoomSystem::OnAddKey(const AddKeyEvent& e) {
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(e.KeyCount, false);
}

void ChestRoomSystem::OnChestOpened(const ChestOpenedEvent&) {
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(-1, false);
}

void ChestRoomSystem::OnGetMoreKeys(const ChestRoomGetMoreKeysEvent& e) {
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(e.KeyCount, false);
}

void ChestRoomSystem::OnBubbleKey(const KeyBubbleRewardedAdCompletedEvent& e) {
    EventManager::Send(ChestKeyCollectedEvent::Create(std::string("Collected from bubble!")));
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    lastKeyLevelIndex = levels ? levels->highestLevelNumber : lastKeyLevelIndex;
    // Saved at once, so a restart on the same level does not offer another key.
    Save();
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(e.KeyCount, e.BubbleRectTransform.get(), nullptr);
}

void ChestRoomSystem::OnKeyPicked(const KeyPickedEvent& e) {
    EventManager::Send(ChestKeyCollectedEvent::Create(std::string("Collected from box!")));
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    lastKeyLevelIndex = levels ? levels->highestLevelNumber : lastKeyLevelIndex;
    Save();
    if (CurrencyData* keys = KeyData()) keys->AddCurrency(1, eng::Vec2{e.Position.x, e.Position.y}, nullptr);
    // A second key within the second must replace the running wait. With keys at 0.0 s and 0.6 s,
    // the first wait would otherwise clear the flag at 1.0 s instead of 1.6 s.
    keyActive_.Stop();
    keyActive_ = eng::StartRoutine(this, KeyActiveForASecond());
}

// The flag follows a fixed second, not the actual end of the key's flight.
eng::Routine ChestRoomSystem::KeyActiveForASecond() {
    isKeyActive = true;
    co_await eng::WaitSeconds(1.0f);
    isKeyActive = false;
}

} // namespace game
