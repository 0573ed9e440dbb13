#pragma once
// What the game puts into the in-game debug panel (platform/core/debug_panel.h), and the
// keyboard shortcut that wins a level.
//
// GameplayDebugOptions, at its first frame, logs whether the app system started the panel
// (remote "is_srdebugger_enabled") and only then adds its thirteen "Gameplay" options:
// level jumps and a win, the level number and id, coins, the log switch, the two fit-rule
// switches, the game speed, the capsule-machine hooks and the automatic level solver.
// DebugOptions adds "Pass To Level Index" under "Set Level" and RuntimeHelpers wins the
// level on the N key; both work without the flag. Every component takes its options out
// of the panel when it goes, so the panel never calls into a destroyed object.

#include <vector>

#include "game/debug/debug_input_flags.h"
#include "game/framework/game_wide.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

class AppSystem;
class CurrencyData;
class GameStateSystem;
class LevelSystem;

// Ends the level early (the level-end sequence takes the early-end road) and wins it,
// whatever the game state: the state machine decides what follows.
void WinLevelForDebug();

class GameplayDebugOptions : public eng::Component {
public:
    ENG_CLONEABLE(GameplayDebugOptions)

    static constexpr const char* kCategory = "Gameplay";
    static constexpr const char* kGashaTokenKey = "Gasha_Token";
    static constexpr float kMaxGameSpeed = 10.0f;

    // The fit rules' switches; game-wide, not saved.
    static bool& NewInputOn() { return DebugInputFlags::Get().newInputOn; }
    static bool& MidInputOn() { return DebugInputFlags::Get().midInputOn; }

    // The debug level jump: current and highest level number (and the preference copy)
    // become `levelNumber`, then that level loads.
    static void JumpToLevel(int levelNumber);

    // Editor value: the coin currency; the "GOLD" currency when unset.
    CurrencyData* currencyData = nullptr;
    // Shown by "Add Money"; never changes, so the option always reads 0.
    double currentMoney = 0;
    // Where "Load Level" jumps to.
    int levelNumber = 1;

    // The panel's ids of the options added, in order.
    const std::vector<int>& OptionIds() const { return optionIds_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void AddOptions();
    void AddGashaToken();

    LevelSystem* Levels();
    eng::Handle<LevelSystem> levelSystem_;
    std::vector<int> optionIds_;
};

class DebugOptions : public eng::Component {
public:
    ENG_CLONEABLE(DebugOptions)

    static constexpr const char* kCategory = "Set Level";
    static constexpr const char* kLevelOptionName = "Pass To Level Index";

    // The option it added, 0 before its first frame.
    int levelOption = 0;

protected:
    void Start() override;
    void OnDestroy() override;
};

class RuntimeHelpers : public eng::Component {
public:
    ENG_CLONEABLE(RuntimeHelpers)

protected:
    void Update() override;
};

// The automatic level solver's entry; the solver is built only with the debug panel's flag on.
class IAutoFillTool {
public:
    virtual ~IAutoFillTool() = default;
    virtual void StartAutoFill() = 0;

    // Raised by the "Auto Fill" option; every enabled solver listens. Game-wide, held by the engine.
    static eng::Signal<>& OnAutoFillStarted() { return GameWide<Hooks>().started; }

private:
    struct Hooks {
        eng::Signal<> started;
    };
};

} // namespace game
