/*
 * Registers tester entries with the debug panel and carries out what they ask: changing levels,
 * winning, adding currency and tokens, flipping input switches. The panel keeps the callbacks, so
 * each component stores the ids it was given and removes those entries in OnDestroy. Callbacks
 * that need the component reach it through a handle, while the others look up game systems or
 * shared state at the moment they run.
 */
#include "game/debug/debug_options.h"

#include "game/economy/currency_system.h"
#include "game/framework/app_system.h"
#include "game/framework/game_state_system.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_configuration.h"
#include "game/meta/gashapon_seam.h"
#include "platform/core/debug_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"

namespace game {

// Used by the "Win Level" button and the N key. The flag is cleared first so that WinGame starts
// with it false; a missing system just drops its half of the work.
void WinLevelForDebug() {
    if (LevelSystem* levels = Tovan::GetSystem<LevelSystem>()) levels->IsLevelEndedFully = false;
    if (GameStateSystem* states = Tovan::GetSystem<GameStateSystem>()) states->WinGame();
}

void GameplayDebugOptions::JumpToLevel(int levelNumber) {
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    if (!levels) return;
    // The index must be set before the load, which follows at once. The separate level option in
    // DebugOptions does only the first half.
    levels->SetLevelIndex(levelNumber);
    levels->ConfigureAndLoadLevel();
}

// ---------------------------------------------------------------- Gameplay

LevelSystem* GameplayDebugOptions::Levels() {
    if (!levelSystem_) levelSystem_.Reset(Tovan::GetSystem<LevelSystem>());
    return levelSystem_.get();
}

void GameplayDebugOptions::Start() {
    AppSystem* app = Tovan::GetSystem<AppSystem>();
    // Without an app system the panel counts as disabled, and no entries are added.
    const bool enabled = app && app->IsDebugPanelEnabled();
    eng::Log::Info(std::string("AppSys active! : ") + (enabled ? "True" : "False"));
    if (!enabled) return;
    // Filled in before AddOptions, so the "Level Number" entry starts from the running level and
    // "Load Level" without an edit reloads it.
    if (LevelSystem* levels = Levels()) levelNumber = levels->currentLevelNumber;
    // Currency data already assigned is kept; gold is only the fallback.
    if (!currencyData) currencyData = CurrencySystem::GoldCurrency();
    AddOptions();
}

void GameplayDebugOptions::AddOptions() {
    using eng::DebugPanel;
    // Every callback goes through a handle: the panel outlives scenes and engines.
    eng::Handle<GameplayDebugOptions> self(this);
    // Wraps an action so that it does nothing once the component is gone. The argument pack lets
    // one wrapper serve buttons, which pass nothing, and entries, which pass the new value.
    auto with = [self](auto fn) {
        return [self, fn](auto... args) {
            if (GameplayDebugOptions* o = self.get()) fn(*o, args...);
        };
    };
    // The getter's counterpart: with the component gone it yields the fallback. The conditional
    // settles on a common type of both branches, so the fallback is written in the entry's type,
    // such as 0.0 for a double and 1.0f for a float.
    auto read = [self](auto fn, auto fallback) {
        return [self, fn, fallback] {
            const GameplayDebugOptions* o = self.get();
            return o ? fn(*o) : fallback;
        };
    };
    const char* c = kCategory;
    auto& ids = optionIds_;
    ids.push_back(DebugPanel::AddButton(c, "Load Level",
                                        with([](GameplayDebugOptions& o) { JumpToLevel(o.levelNumber); })));
    ids.push_back(DebugPanel::AddButton(c, "Win Level", [] { WinLevelForDebug(); }));
    ids.push_back(DebugPanel::AddInt(c, "Level Number",
                                     read([](const GameplayDebugOptions& o) { return o.levelNumber; }, 0),
                                     with([](GameplayDebugOptions& o, int v) { o.levelNumber = v; }), 1));
    ids.push_back(DebugPanel::AddInt(
        c, "Level ID",
        [] {
            const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
            return levels && levels->currentLevel ? levels->currentLevel->ID() : 0;
        },
        nullptr));
    // The value entered is an amount to add, not a balance to set: entering 500 twice calls
    // AddCurrency twice with 500. The setter does not write currentMoney, which the getter shows.
    ids.push_back(DebugPanel::AddDouble(
        c, "Add Money", read([](const GameplayDebugOptions& o) { return o.currentMoney; }, 0.0),
        with([](GameplayDebugOptions& o, double amount) {
            if (o.currencyData) o.currencyData->AddCurrency(amount, false);
        })));
    ids.push_back(
        DebugPanel::AddButton(c, "Toggle Debugger", [] { eng::Log::SetEnabled(!eng::Log::enabled()); }));
    ids.push_back(DebugPanel::AddButton(c, "Print Test", [] { eng::Log::Error("Test"); }));
    // Every entry flips the switch; the value entered does not matter.
    ids.push_back(DebugPanel::AddToggle(
        c, "OpenMidInput", [] { return MidInputOn(); }, [](bool) { MidInputOn() = !MidInputOn(); }));
    ids.push_back(DebugPanel::AddToggle(
        c, "OpenNewInput", [] { return NewInputOn(); }, [](bool) { NewInputOn() = !NewInputOn(); }));
    ids.push_back(DebugPanel::AddNumber(
        c, "Game Speed",
        read([](const GameplayDebugOptions& o) { return o.gameObject()->engine().time().timeScale; }, 1.0f),
        with([](GameplayDebugOptions& o, float v) { o.gameObject()->engine().SetTimeScale(v); }), 0.0f,
        kMaxGameSpeed));
    ids.push_back(DebugPanel::AddButton(c, "Add Gasha Token",
                                        with([](GameplayDebugOptions& o) { o.AddGashaToken(); })));
    ids.push_back(DebugPanel::AddButton(c, "Unlock Gashapon Trophies", [] {
        Seams::Get<IGashaponController>().OnUnlockTrophyRewardForDebugger.Emit();
    }));
    // Only raises the signal. AutoFillTool connects to it while enabled; with nothing connected
    // the button has no effect.
    ids.push_back(DebugPanel::AddButton(c, "Auto Fill", [] { IAutoFillTool::OnAutoFillStarted().Emit(); }));
}

void GameplayDebugOptions::AddGashaToken() {
    eng::Preferences& prefs = eng::Preferences::Instance();
    // A missing key counts as 0, so the first press stores 1. The new count is stored before the
    // counter, if the scene has one, is told to check it.
    prefs.SetInt(kGashaTokenKey, prefs.GetInt(kGashaTokenKey, 0) + 1);
    if (auto* counter = gameObject()->engine().FindObjectOfType<GashaTokenCounter>())
        counter->OnCheckGashaTokenAmount();
}

void GameplayDebugOptions::OnDestroy() {
    for (int id : optionIds_)
        eng::DebugPanel::Remove(id);
    // Emptied so that no id can be removed twice.
    optionIds_.clear();
}

// ---------------------------------------------------------------- Set Level

void DebugOptions::Start() {
    levelOption = eng::DebugPanel::AddInt(
        kCategory, kLevelOptionName,
        [] {
            const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
            return levels ? levels->currentLevelNumber : 0;
        },
        // The numbers only: the next level load picks the level by the new number.
        [](int value) {
            if (LevelSystem* levels = Tovan::FindRegistered<LevelSystem>()) levels->SetLevelIndex(value);
        },
        1);
}

void DebugOptions::OnDestroy() {
    // Zero stands for "no entry", which skips the removal when Start never ran.
    if (levelOption) eng::DebugPanel::Remove(levelOption);
    levelOption = 0;
}

// ---------------------------------------------------------------- the N key

void RuntimeHelpers::Update() {
    if (eng::Input::GetKeyDown(eng::Key::N)) WinLevelForDebug();
}

} // namespace game
