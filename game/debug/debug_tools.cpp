/*
 * Builds the tester's objects under the host objects it is handed and registers that builder with
 * Seams, so the boot and game scenes reach it only through the IDebugTools interface.
 */
#include "game/debug/debug_tools.h"

#include <memory>

#include "game/debug/auto_fill_tool.h"
#include "game/debug/debug_options.h"
#include "game/debug/debug_tools_seam.h"
#include "game/framework/game_wide.h"
#include "platform/core/engine.h"

namespace game {

namespace {

class DebugTools : public IDebugTools {
public:
    void AddToBoot(eng::GameObject& framework) override {
        eng::GameObject* go = framework.engine().CreateGameObject("DebugOptions", framework.transform());
        // One object carries all three components, so the panel's options and the N key come up
        // together.
        go->AddComponent<GameplayDebugOptions>();
        go->AddComponent<DebugOptions>();
        go->AddComponent<RuntimeHelpers>();
    }
    void AddToGame(eng::GameObject& levelHost) override {
        levelHost.engine()
            .CreateGameObject("AutoFillTool", levelHost.transform())
            ->AddComponent<AutoFillTool>();
    }
};

} // namespace

void ProvideDebugTools() {
    Seams::Provide<IDebugTools>(std::make_unique<DebugTools>());
}

} // namespace game
