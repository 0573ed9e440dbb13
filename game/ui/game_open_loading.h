#pragma once
// The progress bar shown while the app starts. It climbs by itself in 5-% steps of 0.2 s of
// real time, never past the limit that start-up raises as it goes (25, 40, 60, 80; 20 until
// the first), and completes when the game scene has loaded: 100 %, then 0.4 s of game time
// later the bar's whole object is gone. From 100 % on it no longer takes touches, so the
// level's first touch is not lost under the bar's last moments.

#include "game/framework/event_manager.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

struct SetGameOpenLoadingPercentageEvent;
struct GameSceneLoadedEvent;

class GameOpenLoading : public eng::Component {
public:
    ENG_CLONEABLE(GameOpenLoading)
    GameOpenLoading() = default;
    GameOpenLoading(const GameOpenLoading& o)
        : eng::Component(o), slider(o.slider), percentageText(o.percentageText) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kTemplateAddress = "Windows/GameOpenLoading";
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kFillSeconds = 4.0f;
    static constexpr float kRemoveDelaySeconds = 0.4f;

    // Builds the bar from its template as a top-level object of the current scene; none
    // (logged) when the template is missing.
    static GameOpenLoading* Create(eng::Engine& engine);

    // The bar at `value` (0..1) and the text at the nearest whole percent (halves to even).
    void ChangeValue(float value);

    int CurrentPercentage() const { return currentPercentage; }
    int CurrentPercentageLimit() const { return currentPercentageLimit; }

    // Editor values.
    eng::Handle<eng::ui::Slider> slider;
    eng::Handle<eng::ui::Text> percentageText;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Stepping();
    void OnLimit(const SetGameOpenLoadingPercentageEvent& e);
    void OnGameSceneLoaded(const GameSceneLoadedEvent& e);

    int currentPercentageLimit = 20;
    int currentPercentage = 0;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
