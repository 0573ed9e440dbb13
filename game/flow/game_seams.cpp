/*
 * Connects lower-layer interfaces to the systems that can answer them. ProvideGameSeams registers
 * the window and interface types and installs one implementation per seam; from then on callers
 * reach the features through those interfaces. The adapters defined here hold no state: each call
 * looks up the system it needs and reads its current values, so they can be installed before a
 * level is loaded. Several of them fall back to a neutral answer when the system or level is
 * absent.
 */
#include "game/flow/game_seams.h"

#include <algorithm>
#include <memory>

#include "game/boxes/base_box_grid.h"
#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/config/remote_record_seam.h"
#include "game/economy/grocery_shop_system.h"
#include "game/economy/skin_level_seam.h"
#include "game/economy/skin_shop.h"
#include "game/flow/capsule_scene.h"
#include "game/flow/grocery_level.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/window_state_windows.h"
#include "game/framework/feedback_seam.h"
#include "game/framework/feedback_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_tuning_seam.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/meta/chest_room_system.h"
#include "game/meta/get_money_popup.h"
#include "game/meta/ranking.h"
#include "game/meta/rewarded_level_offer.h"
#include "game/meta/timed_content.h"
#include "game/meta/timed_content_seam.h"
#include "game/meta/two_x_cash.h"
#include "game/publishing/consent_window.h"
#include "game/ui/booster_buttons.h"
#include "game/ui/button_manager.h"
#include "game/ui/hud_types.h"
#include "game/ui/ui_types.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {
class InputTuningFromConfig : public IInputTuning {
public:
    // Either flag is enough. Both are read at the time of the call, so nothing here has to be
    // refreshed when the configuration changes.
    bool DragImprovementOn() const override {
        const ConfigVars& vars = ConfigVars::Instance();
        return vars.IsInputImprovementOnv2() || vars.IsSnapInputImprovementOnv2();
    }
};

// Values kept from a remote record start again from a new one.
class RecordsToFeatures : public IRemoteRecordListener {
public:
    void RecordStored(std::string_view key) override {
        // Only this key has a reaction; a record stored under another key passes through without
        // effect.
        if (key == rk::PassConditionValues.key)
            Tovan::GetSystem<PassConditionSystem>()->SetDefaultPassCondition();
    }
};
// A filled row, column or box is praised with a floating emoji over the box.
class CompletionEmojiFeedback : public ICompletionEmoji {
public:
    void ShowCompletionEmoji(const eng::Vec3& at) override {
        FeedbackSystem* feedback = Tovan::FindRegistered<FeedbackSystem>();
        CustomFeedback* f = feedback ? feedback->Create<CustomFeedback>() : nullptr;
        // The emoji is decoration, so a missing feedback system or feedback object ends the call
        // quietly and the completion itself is not affected.
        if (!f) return;
        // Position, angle and duration are set before Show, so the emoji starts with its final
        // placement and timing.
        IFeedbackExtentions::SetAppearPosition(f, at);
        IFeedbackExtentions::SetRotationAngle(f, BaseBoxGrid::kEmojiRotationAngle);
        IFeedbackExtentions::SetDuration(f, BaseBoxGrid::kEmojiDuration);
        IWindowExtentions::Show(f->RandomEmoji());
    }
};
// The skins read the level being played from the level system.
class SkinLevelFromLevels : public ISkinLevel {
public:
    // The level loaded last (its spawners build it after it is set); a fridge before any.
    SetupType CurrentSetupType() const override {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        return levels && levels->currentLevel ? levels->currentLevel->GetSetupType() : SetupType::Fridge;
    }
    // Answers 1 when no level system is registered, so callers get a usable level number at that
    // stage too.
    int HighestLevelNumber() const override {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        return levels ? levels->highestLevelNumber : 1;
    }
    bool IsChallengeLevel() const override {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        // currentLevel is held as a base type, and gameLevelType is read through LevelData. A
        // missing level, or one that is not a LevelData, therefore counts as no challenge.
        const auto* level = levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
        return level && level->gameLevelType == GameLevelType::CHALLENGE;
    }
    bool IsShopExcludedConcept() const override {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        if (!levels) return false;
        const auto& excluded = levels->shopExcludedConcepts;
        // The comparison uses CurrentSetupType, including its fallback: before a level is loaded,
        // the answer is whether Fridge is on the excluded list.
        return std::find(excluded.begin(), excluded.end(), CurrentSetupType()) != excluded.end();
    }
    bool IsInHalloween() const override { return Features::IsInHalloween(); }
    bool IsHalloweenCompleted() const override {
        // Reads the saved flag on each call. A key that was never written yields the default 0,
        // which means not completed.
        return eng::Preferences::Instance().GetInt("halloween_completed", 0) == 1;
    }
};
// A timed box's end returns it through the box-return button.
class TimedBoxReturnButton : public ITimedBoxReturn {
public:
    void BoxReset() override {
        // The button manager is searched for when the box ends rather than stored, so this seam
        // holds no pointer into a scene that may be gone. Without a manager nothing happens.
        if (auto* buttons = eng::Engine::Current().FindObjectOfType<ButtonManager>()) buttons->BoxReset();
    }
};
} // namespace

// Type registrations run first and seam installations follow, partly through the providers of
// other features. A new window type or seam has to be added here, or in one of the functions
// called here, to be available before the game starts.
void ProvideGameSeams() {
    RegisterInterfaceTypes();
    RegisterHudTutorialTypes();
    ConsentWindow::RegisterType();
    RegisterSkinShopTypes();
    ProvideCapsuleSeams();
    ProvideChestRoomSeams();
    ProvideRankingSeams();
    ProvideTimedContentSeams();
    CurrencyPanelGetMoneyPopUp::RegisterTypes();
    TwoXCashCanvas::RegisterTypes();
    RegisterBoosterTypes();
    // Each implementation is handed over as a unique_ptr, so ownership leaves this function and
    // nothing here has to free it.
    Seams::Provide<ITimedBoxReturn>(std::make_unique<TimedBoxReturnButton>());
    Seams::Provide<IStateScreens>(std::make_unique<StateScreenWindows>());
    Seams::Provide<ILevelScene>(std::make_unique<LevelSceneSeam>());
    Seams::Provide<IInputTuning>(std::make_unique<InputTuningFromConfig>());
    Seams::Provide<IRemoteRecordListener>(std::make_unique<RecordsToFeatures>());
    Seams::Provide<ICompletionEmoji>(std::make_unique<CompletionEmojiFeedback>());
    Seams::Provide<ISkinLevel>(std::make_unique<SkinLevelFromLevels>());
    ProvideGroceryShop();
    ProvideGroceryLevel();
    ProvideLevelOffers();
}

} // namespace game
