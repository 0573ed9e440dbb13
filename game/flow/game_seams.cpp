#include "game/flow/game_seams.h"

#include <memory>

#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/config/remote_record_seam.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/window_state_windows.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_tuning_seam.h"
#include "game/framework/tovan.h"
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
} // namespace

void ProvideGameSeams() {
    RegisterInterfaceTypes();
    ConsentWindow::RegisterType();
    Seams::Provide<IStateScreens>(std::make_unique<StateScreenWindows>());
    Seams::Provide<ILevelScene>(std::make_unique<LevelSceneSeam>());
    Seams::Provide<IInputTuning>(std::make_unique<InputTuningFromConfig>());
    Seams::Provide<IRemoteRecordListener>(std::make_unique<RecordsToFeatures>());
}

} // namespace game
