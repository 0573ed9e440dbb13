/*
 * Builds the boot progress bar from its template and moves it by a routine that starts with each
 * enable. Events steer it: one sets the limit at which the routine pauses, the other stops the
 * routine, shows 100 % and schedules the object's removal. ChangeValue keeps the slider, the text
 * and currentPercentage in step, and the routine compares that last one with the limit.
 */
#include "game/ui/game_open_loading.h"

#include <cmath>

#include "game/config/ui_records.h"
#include "game/framework/event_manager.h"
#include "game/framework/scene_system.h"
#include "game/framework/ui_templates.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/json/json.h"

namespace game {

void GameOpenLoading::OnCloned(const eng::CloneMap& map) {
    slider = map.Remap(slider);
    percentageText = map.Remap(percentageText);
}

GameOpenLoading* GameOpenLoading::Create(eng::Engine& engine) {
    UiTemplates::RegisterAll();
    auto data = eng::Assets::Load<eng::Json>(kTemplateAddress);
    if (!data.asset()) return nullptr; // logged by the loader
    eng::GameObject* go = engine.CreateGameObject("GameOpenLoading");
    // Built inactive, so the bar starts once its parts are wired.
    go->SetActive(false);
    UiTemplates::Build(*go, *data.asset());
    data.Release();
    auto* bar = go->GetComponent<GameOpenLoading>();
    // A template without the component still leaves its object active; the caller gets null.
    if (!bar) eng::Log::Error("The boot loading bar's template carries no GameOpenLoading");
    go->SetActive(true);
    return bar;
}

void GameOpenLoading::OnEnable() {
    ChangeValue(0);
    eng::StartRoutine(this, Stepping());
    handlers_ += EventManager::RegisterHandler(this, &GameOpenLoading::OnLimit);
    handlers_ += EventManager::RegisterHandler(this, &GameOpenLoading::OnGameSceneLoaded);
}

void GameOpenLoading::OnDisable() {
    handlers_.Clear();
}

void GameOpenLoading::ChangeValue(float value) {
    if (slider) slider->SetValueWithoutNotify(value);
    // Ties go to the even neighbour, as the default rounding mode does.
    currentPercentage = eng::SaturatingCast<int>(std::nearbyint(double(value) * 100.0));
    if (percentageText) percentageText->SetText(std::to_string(currentPercentage) + "%");
}

eng::Routine GameOpenLoading::Stepping() {
    float t = 0;
    for (;;) {
        // At a limit of 20 the steps show 0, 5, 10, 15 and 20, then t waits at 1.0 s, so a limit
        // of 25 resumes at exactly 25. A lower limit only pauses the bar.
        if (currentPercentage < currentPercentageLimit) {
            ChangeValue(t / kFillSeconds);
            t += kStepSeconds;
        }
        co_await eng::WaitRealSeconds(kStepSeconds);
    }
}

void GameOpenLoading::OnLimit(const SetGameOpenLoadingPercentageEvent& e) {
    currentPercentageLimit = e.Percentage;
}

void GameOpenLoading::OnGameSceneLoaded(const GameSceneLoadedEvent&) {
    eng::StopAllRoutines(this);
    ChangeValue(1);
    for (eng::ui::Graphic* g : gameObject()->GetComponentsInChildren<eng::ui::Graphic>(true))
        g->SetRaycastTarget(false);
    // A handle, as the object may already be gone when the delay ends.
    eng::Handle<eng::GameObject> self(gameObject());
    eng::DelayCall(
        kRemoveDelaySeconds,
        [self] {
            if (self) self->engine().Destroy(self.get());
        },
        this);
}

} // namespace game
