#pragma once
// The chest keys and the draw of the chest room. ChestRoomSystem pays the keys a bubble or
// a pick-up brings (and notes the level, which then offers no more), spends one key for each
// opened chest, adds the more-keys video's keys and holds the per-level key rule.
// ChestRoomDataHolder keeps one visit's draw: prepared before the room shows (the prize is
// the first chest-room item of the setup not owned yet), then each opened chest draws the
// prize with a chance rising by the chests opened so far, or coins. On a bubble level the
// first touch shows the key bubble.

#include <functional>

#include "game/config/meta_records.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/meta/chest_room_events.h"
#include "platform/routine/routine.h"

namespace game {

struct ShopItemDataSO;
class CategorySystem;
class CurrencyData;
struct GamePlayingEvent;

// What one opened chest holds.
struct ChestContentContainer {
    explicit ChestContentContainer(const ShopItemDataSO* item) : IsItemContainer(true), BestPrize(item) {}
    explicit ChestContentContainer(int coins) : CurrencyAmount(coins) {}
    bool IsItemContainer = false;
    const ShopItemDataSO* BestPrize = nullptr;
    int CurrencyAmount = 0;
};

class ChestRoomDataHolder {
public:
    const ShopItemDataSO* BestPrize = nullptr;
    bool BestPrizeOwned = false;
    int OpenedChests = 0;

    // A uniform draw in [0, 0.99] and a whole number of coins in [min, max]; tests replace them.
    std::function<float()> roll;
    std::function<int(int, int)> coins;

    void PrepareForChestRoom(CategorySystem* categorySystem);
    // The next chest's content; the prize, when drawn, is owned and equipped at once.
    ChestContentContainer GetContentContainer();
    float GetBestPrizeChance() const;
    int MinCurrencyAmount() const;
    int MaxCurrencyAmount() const;

private:
    ChestRoomItemValues Values() const;
};

class ChestRoomSystem : public BaseSystem<ChestRoomSystem> {
public:
    // More than two keys.
    bool IsEnoughKeyCollected();
    bool IsRwBubbleActiveInLevel();
    bool IsKeyActiveInLevel();
    bool IsKeyActive() const { return isKeyActive; }
    ChestRoomDataHolder& DataHolder() { return chestRoomDataHolder; }
    int LastKeyLevelIndex() const { return lastKeyLevelIndex; }

    void Editor_CollectChestKey(int keyCount);
    void Editor_RemoveAllKeys();

    void Initialize() override;
    void DeInitialize() override;
    void SavedFields(SavedFieldVisitor& v) override;

private:
    CurrencyData* KeyData();
    ChestRoom Record() const;
    bool LevelRule(bool bubble);

    void OnAddKey(const AddKeyEvent& e);
    void OnKeyPicked(const KeyPickedEvent& e);
    void OnChestOpened(const ChestOpenedEvent& e);
    void OnGetMoreKeys(const ChestRoomGetMoreKeysEvent& e);
    void OnBubbleKey(const KeyBubbleRewardedAdCompletedEvent& e);
    // A bubble level's first touch brings the bubble's layer.
    void OnGamePlaying(const GamePlayingEvent& e);
    eng::Routine KeyActiveForASecond();

    ChestRoomDataHolder chestRoomDataHolder;
    bool isKeyActive = false;
    // Kept in the save, whose format has it: a replayed bubble level after a restart offers
    // no second key.
    int lastKeyLevelIndex = 0;
    eng::RoutineHandle keyActive_;
    EventTokens handlers_;
};

// Hands the level end its chest room (ProvideGameSeams).
void ProvideChestRoomSeams();

} // namespace game
