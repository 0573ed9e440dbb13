/*
 * Builds a small running game for level-end tests and lets them steer it. The constructor swaps in
 * local services, loads the first of three levels and hangs event handlers on a probe object that
 * count level loads and play the ad layer. A test then sets the fill, pass conditions or ad
 * answer, shows a window and ticks frames until the state it wants is reached. Services, config
 * values and constants are shared by the whole process, so they are set up in the constructor and
 * largely put back in the destructor.
 */
#pragma once
// The level end as the player meets it: a level system over a few made-up levels, the won
// window from its shipped template, a settable fill, remote values and an ad layer whose
// answers the test chooses. Used by the won window and claim panel tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/meta/reward_timed_panel.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/publishing/ad_events.h"
#include "game/ui/game_won_window.h"
#include "platform/assets/assets.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"

namespace level_end_test {

using namespace game;

// A bonus level differs by its class as well as its data: it is built as `BonusLevelData` and
// handed out through the same base pointer. The defaults give a plain fridge level.
inline std::shared_ptr<BaseLevel> MakeLevel(int id, LevelType type = LevelType::Fridge1,
                                            SetupType setup = SetupType::Fridge, bool bonus = false) {
    std::shared_ptr<LevelData> level =
        bonus ? std::make_shared<BonusLevelData>() : std::make_shared<LevelData>();
    level->id = id;
    level->levelType = type;
    level->setupType = setup;
    return level;
}

// Pending: a video starts and the test ends it through `video`.
enum class AdAnswer { NotReady, Completed, Failed, Pending };

class LevelEndTest : public FrameworkTest {
protected:
    static constexpr float kDt = 1.0f / 32; // exact in binary, so time points land on frames

    LevelEndTest() {
        // The reset comes first because it would otherwise replace the remote store installed just
        // below. A derived fixture that installs its own service does so in its own constructor,
        // which runs after this one.
        eng::services::ResetToLocalStandIns();
        remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
        eng::services::RemoteValueStore::SetInstance(remote_);
        // Dropped once the new store is in place, so config values read from here on come from
        // this test's store and not from an earlier test.
        ConfigVars::ResetInstance();
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Constants::cashMultiplier() = 1;
        Features::IsInHalloween() = false;
        levels = Tovan::GetSystem<LevelSystem>();
        levels->SetLevelAssets({MakeLevel(1), MakeLevel(2), MakeLevel(3)});
        // Names the same ids as the level assets above. Both have to be in place before `SetLevel`
        // picks a level.
        remote_->SetValue("level_ids3", "1,2,3");
        levels->SetLevel();
        remoteConfig = Tovan::GetSystem<RemoteConfigurationSystem>();
        remoteConfig->NoThanksAppearDuration = 2.0f; // the remote default
        stars = Tovan::GetSystem<StarSystem>();
        windows = Tovan::GetSystem<WindowSystem>();

        // Registered after `SetLevel`, so `loads` starts at 0 and counts only the loads a test
        // causes itself.
        probe_ = engine().CreateGameObject("probe");
        EventManager::RegisterHandler<LevelDataLoadedEvent>(probe_,
                                                            [this](const LevelDataLoadedEvent&) { ++loads; });
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
            probe_, [this](const IsRewardedAdReadyEvent& e) {
                // Each answer except NotReady reports a ready ad, Failed and Pending included,
                // because those two differ only once the video has been requested.
                if (e.OnRewardedVideoReadyCallback)
                    e.OnRewardedVideoReadyCallback(adAnswer != AdAnswer::NotReady);
            });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(
            probe_, [this](const ShowRewardedVideoEvent& e) {
                // Kept before any callback runs and for each answer, so a test can check that a
                // video was requested at all. With Pending neither branch below fires, and the
                // test ends the video through this copy.
                video = e;
                if (adAnswer == AdAnswer::Completed && e.OnCompletedCallback) e.OnCompletedCallback();
                if (adAnswer == AdAnswer::Failed && e.OnFailedCallback) e.OnFailedCallback();
            });
    }
    ~LevelEndTest() override {
        Constants::cashMultiplier() = 1;
        ConfigVars::ResetInstance();
        eng::services::ResetToLocalStandIns();
    }

    // The won level's fill: `placed` of `counted` cells.
    void SetFill(int placed, int counted) {
        // Clears the counts of an earlier call, then feeds the star system's handlers directly
        // without sending events. One object of `placed` x 1 x 1 cells stands for the whole fill:
        // SetFill(45, 50) gives a single object 45 cells wide on a grid of 50.
        stars->ResetValues();
        GridCountEvent grid;
        grid.GridCount = counted;
        stars->OnGridCount(grid);
        auto* container = engine().CreateGameObject("placed")->AddComponent<ObjectGridDataContainer>();
        container->ObjectData.Width = placed;
        container->ObjectData.Length = 1;
        container->ObjectData.Height = 1;
        SpawnObjectPoolableEvent spawn;
        spawn.ObjectGridDataContainer = container;
        stars->OnSpawnObject(spawn);
    }

    void SetPassConditions(std::vector<int> ratios) {
        // The values are shared as const, so the whole object is replaced instead of edited. The
        // default condition has to be set again afterwards for the new ratios to take part.
        remoteConfig->PassConditionValues = std::make_shared<const PassConditionValues>(
            std::move(ratios), false, 0, 0, std::vector<int>{80, 90});
        Tovan::GetSystem<PassConditionSystem>()->SetDefaultPassCondition();
    }

    eng::services::LocalRemoteValueStore& remote() { return *remote_; }

    double Gold() {
        return Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->Currency();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().Tick(kDt);
    }
    // Ticks until the seconds of game time have passed.
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }

    // The condition is tested before each tick and once more after the last, so one that already
    // holds costs no frame. The default limit of 400 frames is 12.5 seconds of game time.
    template <class P> bool FramesUntil(P p, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (p()) return true;
            engine().Tick(kDt);
        }
        return p();
    }

    GameWonWindow* Won() { return windows->ForceGet<GameWonWindow>(); }

    // Shows the won window and waits for its claim panel.
    RewardTimedPanel* ShowWon() {
        // Gives null when the window cannot be had or has not finished appearing within the frame
        // limit, so callers check the result before using the panel.
        GameWonWindow* won = Won();
        if (!won) return nullptr;
        IWindowExtentions::Show(won);
        if (!FramesUntil([&] { return won->IsVisible() && !won->IsAppearing(); })) return nullptr;
        return won->timedPanel();
    }

    LevelSystem* levels = nullptr;
    RemoteConfigurationSystem* remoteConfig = nullptr;
    StarSystem* stars = nullptr;
    WindowSystem* windows = nullptr;
    AdAnswer adAnswer = AdAnswer::Completed;
    // The latest request, empty until the first one. It stays set after its video has ended.
    std::optional<ShowRewardedVideoEvent> video;
    int loads = 0;

private:
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
    eng::GameObject* probe_ = nullptr;
};

} // namespace level_end_test
