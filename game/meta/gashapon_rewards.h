#pragma once
// What the capsule machine pays, one component per reward object: coins, free undos or a
// trophy for the trophy room. A reward knows its key (group name, setup name, id); the
// preference of that key is 1 once the reward was drawn. Collecting runs the kind's payment.
//
// A drawn reward is also remembered as the machine's pending reward until it is collected,
// so a reward drawn just before the app stops is paid at the next start.

#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct GashaponSetupType {
    SetupType setupType = SetupType::Fridge;
    bool isPlayed = false;
};

enum class GashaponRewardKind { Money, Undo, Trophy };

class GashaponReward : public eng::Component {
public:
    GashaponReward() = default;
    GashaponReward(const GashaponReward& o)
        : eng::Component(o), m_RewardID(o.m_RewardID), m_RewardSetupType(o.m_RewardSetupType),
          _rewardAmount(o._rewardAmount), _rewardName(o._rewardName) {}

    virtual GashaponRewardKind Kind() const = 0;
    virtual void CollectReward() = 0;
    // What the capsule shows over the reward ("+25"); empty for a trophy.
    virtual std::string Label() const { return "+" + std::to_string(_rewardAmount); }

    std::string RewardKey() const;
    bool IsRewardLocked() const;
    bool IsConceptAvailable(const std::vector<GashaponSetupType>& setups) const;
    void WinReward(int amount);
    void UnlockItemForDebug();
    void SetRewardName(const std::string& name) { _rewardName = name; }
    SetupType GetSetupType() const { return m_RewardSetupType; }
    int GetRewardID() const { return m_RewardID; }
    int Amount() const { return _rewardAmount; }
    void SetAmount(int amount) { _rewardAmount = amount; }
    const std::string& RewardName() const { return _rewardName; }

    // Editor values.
    int m_RewardID = 0;
    SetupType m_RewardSetupType = SetupType::Fridge;

protected:
    int _rewardAmount = 0;
    std::string _rewardName;
};

// Coins, flown in from the claim button.
class GashaponMoneyReward : public GashaponReward {
public:
    ENG_CLONEABLE(GashaponMoneyReward)
    GashaponMoneyReward() = default;
    GashaponMoneyReward(const GashaponMoneyReward& o)
        : GashaponReward(o), m_ClaimButtonRectTransform(o.m_ClaimButtonRectTransform) {}
    GashaponRewardKind Kind() const override { return GashaponRewardKind::Money; }
    void CollectReward() override;
    // Where the coins fly from; without it they are added at once.
    eng::Handle<eng::ui::RectTransform> m_ClaimButtonRectTransform;
};

// Free undos added to the save store's "UndoCount".
class GashaponUndoReward : public GashaponReward {
public:
    ENG_CLONEABLE(GashaponUndoReward)
    static constexpr const char* kUndoCountKey = "UndoCount";
    GashaponUndoReward() = default;
    GashaponUndoReward(const GashaponUndoReward& o) : GashaponReward(o) {}
    GashaponRewardKind Kind() const override { return GashaponRewardKind::Undo; }
    void CollectReward() override;
    // The undo count, from the remote initial count when the key was never written.
    static int TryCount();
    static void SetTryCount(int count);
};

// A trophy: collecting it hands it to the trophy room, which places it.
class GashaponTrophyReward : public GashaponReward {
public:
    ENG_CLONEABLE(GashaponTrophyReward)
    GashaponTrophyReward() = default;
    GashaponTrophyReward(const GashaponTrophyReward& o)
        : GashaponReward(o), capsulePos_(o.capsulePos_), capsuleRot_(o.capsuleRot_),
          capsuleScale_(o.capsuleScale_) {}
    void OnCloned(const eng::CloneMap& map) override { home_ = map.Remap(home_); }
    GashaponRewardKind Kind() const override { return GashaponRewardKind::Trophy; }
    std::string Label() const override { return {}; }
    void CollectReward() override;
    // Local position, Euler angles and scale, under its current parent.
    void SetObjectProperties(eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale);
    // Its look in the capsule; where it is now is where the machine shows it.
    void InitializeTrophyReward(eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale);
    // On the reward point of a shelf place, shown.
    void LoadProperties(eng::Transform* rewardPoint, eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale);
    void ClaimTrophy(eng::Transform* parent, eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale);
    // Off the shelf: back in the capsule, switched off, so a later draw shows it there.
    void ClearTrophies();

private:
    eng::Handle<eng::Transform> home_;
    eng::Vec3 capsulePos_{0, 0, 0}, capsuleRot_{0, 0, 0}, capsuleScale_{1, 1, 1};
};

// The trophy room's hooks and its new trophy (null-safe: no room, no placing; the won mark
// still shows the trophy the next time the room loads).
struct TrophyRoomHooks {
    // A collected trophy: the room opens and places it.
    eng::Signal<GashaponTrophyReward*> OnClaimTrophy;
    // The room's fader: shown (0 or 1) at position index (0 the capsule, 1 the trophy's glass).
    eng::Signal<int, int> OnFaderSetVisible;
    // The locker may take swipes again.
    eng::Signal<> OnSwipeReady;
    // The current collection's gift bar; true when a trophy was just placed.
    eng::Signal<bool> OnCheckGiftProgress;
    // The gift bar: placed, total, the collection's name, just placed, the collection index.
    eng::Signal<float, float, std::string, bool, int> OnUpdateGiftProgressBar;
    eng::Signal<int> OnSetVisibleProgressBarPanel;
    eng::Handle<GashaponTrophyReward> lastTrophyReward;
    bool haveNewTrophy = false;
    // From the new trophy's turn to its place until it is home on its shelf.
    bool placingTrophy = false;
};
TrophyRoomHooks& TrophyHooks();

} // namespace game
