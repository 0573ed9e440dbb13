/*
 * Installs the capsule-related seams, hangs the capsule machine and the weight challenge under the
 * level host, and runs the bonus-level offer as one of the level's spawners. Spawn collects facts
 * from the remote configuration and the level system, leaves the verdict to ShouldOfferBonusLevel,
 * and marks the offer on the level system only after the window has appeared.
 */
#include "game/flow/capsule_scene.h"

#include <memory>

#include "game/config/remote_configuration_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_system.h"
#include "game/meta/bonus_level_window.h"
#include "game/meta/bonus_offer_rules.h"
#include "game/meta/gashapon_scene.h"
#include "game/meta/weight_challenge.h"
#include "game/meta/weight_challenge_scene.h"
#include "game/ui/currency_panel_seam.h"
#include "game/ui/currency_panels.h"
#include "platform/core/engine.h"

namespace game {

namespace {

class CoinPanelHooks : public ICurrencyPanels {
public:
    void SetVisible(int alpha) override { CurrencyPanelHandler::OnSetCurrencyPanelVisible().Emit(alpha); }
    void SetPosition(eng::Vec2 p) override { CurrencyPanelHandler::OnSetCurrencyPanelPosition().Emit(p); }
    void SetScale(float s) override { CurrencyPanelHandler::OnSetCurrencyPanelScale().Emit(s); }
};

} // namespace

void ProvideCapsuleSeams() {
    BonusLevelWindow::RegisterType();
    Seams::Provide<ICurrencyPanels>(std::make_unique<CoinPanelHooks>());
    Seams::Provide<IWeightChallenge>(std::make_unique<WeightChallengeSeam>());
}

void BuildCapsuleScene(eng::GameObject& host) {
    BuildGashaponMachine(host.transform());
    BuildWeightChallenge(host.transform());
    eng::GameObject* go =
        host.engine().CreateGameObject("BonusLevelOfferUISpawnController", host.transform());
    go->AddComponent<BonusLevelOfferUISpawnController>();
}

void BonusLevelOfferUISpawnController::Spawn(const LevelData& data) {
    RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    if (!remote || !levels) return;
    BonusOfferFacts f;
    f.active = remote->BonusLevel;
    f.highestLevelNumber = levels->highestLevelNumber;
    // With no values record, startLevel and frequency keep the defaults of BonusOfferFacts and the
    // rule is still asked.
    if (const BonusLevelValues* values = remote->BonusLevelValues.get()) {
        f.startLevel = values->BonusLevelStartLevel;
        f.frequency = values->BonusLevelFrequency;
    }
    // The kind of level is read from its runtime type, so the rule can tell when the level being
    // built is itself a bonus level.
    f.buildingBonusLevel = dynamic_cast<const BonusLevelData*>(&data) != nullptr;
    f.lastShownHighestLevelNumber = levels->LatestBonusShownHighestLevelNumber();
    if (!ShouldOfferBonusLevel(f)) return;
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    BonusLevelWindow* window = windows ? windows->ForceGet<BonusLevelWindow>() : nullptr;
    // Leaving here skips SetHighestBonus, so an offer that had no window to appear in is not
    // marked on the level system.
    if (!window) return;
    window->Appear(0.0f, 0.0f);
    levels->SetHighestBonus();
}

} // namespace game
