#include "game/flow/game_seams.h"

#include <memory>

#include "game/boxes/base_box_grid.h"
#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/config/remote_record_seam.h"
#include "game/flow/capsule_scene.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/window_state_windows.h"
#include "game/framework/feedback_seam.h"
#include "game/framework/feedback_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_tuning_seam.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/publishing/consent_window.h"
#include "game/ui/ui_types.h"

namespace game {

namespace {
class InputTuningFromConfig : public IInputTuning {
public:
    bool DragImprovementOn() const override {
        const ConfigVars& vars = ConfigVars::Instance();
        return vars.IsInputImprovementOnv2() || vars.IsSnapInputImprovementOnv2();
    }
};

// Values kept from a remote record start again from a new one.
class RecordsToFeatures : public IRemoteRecordListener {
public:
    void RecordStored(std::string_view key) override {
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
        if (!f) return;
        IFeedbackExtentions::SetAppearPosition(f, at);
        IFeedbackExtentions::SetRotationAngle(f, BaseBoxGrid::kEmojiRotationAngle);
        IFeedbackExtentions::SetDuration(f, BaseBoxGrid::kEmojiDuration);
        IWindowExtentions::Show(f->RandomEmoji());
    }
};
} // namespace

void ProvideGameSeams() {
    RegisterInterfaceTypes();
    ConsentWindow::RegisterType();
    ProvideCapsuleSeams();
    Seams::Provide<IStateScreens>(std::make_unique<StateScreenWindows>());
    Seams::Provide<ILevelScene>(std::make_unique<LevelSceneSeam>());
    Seams::Provide<IInputTuning>(std::make_unique<InputTuningFromConfig>());
    Seams::Provide<IRemoteRecordListener>(std::make_unique<RecordsToFeatures>());
    Seams::Provide<ICompletionEmoji>(std::make_unique<CompletionEmojiFeedback>());
}

} // namespace game
