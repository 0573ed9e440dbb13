/*
 * Keeps the won mark of each capsule reward in the preferences and pays the reward out when it is
 * collected. Drawing and paying are separate steps: WinReward stores the amount in the object and
 * sets the mark, and CollectReward later pays from that stored amount. Coins go to the gold
 * currency and undos to the save store, while a trophy is passed on through the shared
 * TrophyHooks. Trophies also remember their capsule pose so they can return to it.
 */
#include "game/meta/gashapon_rewards.h"

#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/meta/gashapon_rules.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

std::string GashaponReward::RewardKey() const {
    return CapsuleRewardKey(_rewardName, m_RewardSetupType, m_RewardID);
}

// A key that was never written reads as 0, so a reward counts as locked until WinReward or
// UnlockItemForDebug writes 1.
bool GashaponReward::IsRewardLocked() const {
    return eng::Preferences::Instance().GetInt(RewardKey(), 0) == 0;
}

// A setup missing from the list counts as not played; with duplicates, one played entry is enough.
bool GashaponReward::IsConceptAvailable(const std::vector<GashaponSetupType>& setups) const {
    for (const GashaponSetupType& s : setups)
        if (s.setupType == m_RewardSetupType && s.isPlayed) return true;
    return false;
}

void GashaponReward::WinReward(int amount) {
    _rewardAmount = amount;
    eng::Preferences::Instance().SetInt(RewardKey(), 1);
}

void GashaponReward::UnlockItemForDebug() {
    eng::Preferences::Instance().SetInt(RewardKey(), 1);
}

void GashaponMoneyReward::CollectReward() {
    if (CurrencyData* gold = CurrencySystem::GoldCurrency()) {
        if (eng::ui::RectTransform* from = m_ClaimButtonRectTransform.get())
            gold->AddCurrency(double(_rewardAmount), from, nullptr);
        else
            gold->AddCurrency(double(_rewardAmount), false);
    }
    gameObject()->SetActive(false);
    eng::Log::Info("Money Collected");
}

int GashaponUndoReward::TryCount() {
    RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    const int initial = remote ? remote->InitialUndoCount : 5;
    SaveSystem* save = Tovan::GetSystem<SaveSystem>();
    // The fallback is only read here, not stored. With an initial count of 5 and a reward of 3,
    // the first collect writes 8, and later reads start from that.
    return save ? save->Get<int>(kUndoCountKey, initial) : initial;
}

void GashaponUndoReward::SetTryCount(int count) {
    if (SaveSystem* save = Tovan::GetSystem<SaveSystem>()) {
        save->Set<int>(kUndoCountKey, count);
        save->PersistSoon();
    }
}

void GashaponUndoReward::CollectReward() {
    SetTryCount(TryCount() + _rewardAmount);
    gameObject()->SetActive(false);
    eng::Log::Info("Undo Collected: +" + std::to_string(_rewardAmount));
}

void GashaponTrophyReward::CollectReward() {
    eng::Log::Info("Trophy Collected");
    TrophyRoomHooks& room = TrophyHooks();
    // Both fields are set before the signal goes out, so its listeners already find the new trophy
    // there.
    room.lastTrophyReward.Reset(this);
    room.haveNewTrophy = true;
    room.OnClaimTrophy.Emit(this);
}

void GashaponTrophyReward::SetObjectProperties(eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale) {
    eng::Transform* t = transform();
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(angles);
    t->SetLocalScale(scale);
}

void GashaponTrophyReward::LoadProperties(eng::Transform* rewardPoint, eng::Vec3 position, eng::Vec3 angles,
                                          eng::Vec3 scale) {
    if (rewardPoint) transform()->SetParent(rewardPoint, false);
    SetObjectProperties(position, angles, scale);
    gameObject()->SetActive(true);
}

// Unlike LoadProperties, this leaves the active state as it is.
void GashaponTrophyReward::ClaimTrophy(eng::Transform* parent, eng::Vec3 position, eng::Vec3 angles,
                                       eng::Vec3 scale) {
    if (parent) transform()->SetParent(parent, false);
    SetObjectProperties(position, angles, scale);
}

void GashaponTrophyReward::InitializeTrophyReward(eng::Vec3 position, eng::Vec3 angles, eng::Vec3 scale) {
    // Call this while the trophy is still under its capsule parent; after a move to a shelf, the
    // shelf would be recorded as home.
    home_.Reset(transform()->parent());
    capsulePos_ = position;
    capsuleRot_ = angles;
    capsuleScale_ = scale;
    SetObjectProperties(position, angles, scale);
}

void GashaponTrophyReward::ClearTrophies() {
    // If the home is gone, the trophy keeps its current parent but still takes the capsule pose
    // and is switched off.
    if (eng::Transform* home = home_.get()) transform()->SetParent(home, false);
    SetObjectProperties(capsulePos_, capsuleRot_, capsuleScale_);
    gameObject()->SetActive(false);
}

TrophyRoomHooks& TrophyHooks() {
    return GameWide<TrophyRoomHooks>();
}

} // namespace game
