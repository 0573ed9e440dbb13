/*
 * Drives the in-level progress bar and its stars, and builds their canvas from code. A progress
 * event stores a target; Update moves the shown fill towards it each frame, then UpdateStars
 * compares that fill with the thresholds of PassConditionSystem, so stars follow what the player
 * sees and not the raw progress. UpdateStars repeats its call on a star each time, and Star turns
 * the repeats into one lighting followed by optional pulses. The panel's slides and the stars'
 * scale tweens use the rect's address as id, so a new one can replace the one running.
 */
#include "game/levels/star_bar.h"

#include <algorithm>
#include <string>

#include "game/config/config_vars.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---------------------------------------------------------------- star look

void ScaleStarAnimationHandler::PlayCompletedAnimation() {
    eng::ui::RectTransform* r = scalableRect.get();
    if (eng::GameObject* image = starImage.get()) image->SetActive(true);
    if (!r) return;
    eng::tween::Kill(eng::TweenId(r));
    eng::Handle<eng::ui::RectTransform> target(r);
    const float down = scaleDownTime;
    eng::tween::Scale(r, scaleUpMultiplier, scaleUpTime)
        .SetId(eng::TweenId(r))
        .OnComplete(
            [target, down] {
                // The rect may be gone once the growth ends, hence the handle. The way back takes
                // the same id, so a Kill from ResetUI or Vibrate stops either half. With the
                // defaults the star grows to 1.5 in 1 s and returns to 1 in another.
                if (auto* t = target.get()) eng::tween::Scale(t, 1.0f, down).SetId(eng::TweenId(t));
            },
            r);
}

void ScaleStarAnimationHandler::ResetUI() {
    if (eng::GameObject* image = starImage.get()) image->SetActive(false);
    if (eng::ui::RectTransform* r = scalableRect.get()) {
        eng::tween::Kill(eng::TweenId(r));
        r->SetLocalScale(eng::Vec3::One());
    }
}

void ScaleStarAnimationHandler::Vibrate() {
    const float now = float(eng::Time().time);
    // UpdateStars may ask for a pulse each frame; one starts only when more than punchScaleTime
    // has passed since the last. With the default of 1, a pulse at 5.0 blocks calls up to and
    // including 6.0.
    if (now - lastVibrationTime <= punchScaleTime) return;
    if (eng::ui::RectTransform* r = scalableRect.get()) {
        // The punch should start from scale one, which matters where both rects are the same
        // object, as in the bar built below.
        eng::tween::Kill(eng::TweenId(r));
        r->SetLocalScale(eng::Vec3::One());
    }
    lastVibrationTime = now;
    if (eng::ui::RectTransform* v = vibrationRect.get())
        eng::tween::PunchScale(v, eng::Vec3::One() * punchScaleMultiplier, punchScaleTime, 10, 1);
}

// ---------------------------------------------------------------- star

IStarAnimationHandler* Star::Handler() {
    // Looked up on first use and kept; while no handler is found, each call searches again.
    if (!_starAnimationHandler) _starAnimationHandler.Reset(GetComponent<ScaleStarAnimationHandler>());
    return _starAnimationHandler.get();
}

void Star::PlayCompletedAnimation() {
    IStarAnimationHandler* h = Handler();
    if (!isOpened) {
        isOpened = true;
        if (h) h->PlayCompletedAnimation();
    } else if (isVibrateEnabled && h) {
        h->Vibrate();
    }
}

void Star::ResetUI() {
    isOpened = false;
    if (IStarAnimationHandler* h = Handler()) h->ResetUI();
}

void BaseStarPanel::ResetUI() {
    for (auto& s : stars)
        if (Star* star = s.get()) star->ResetUI();
}

// ---------------------------------------------------------------- panel

void InGameStarPanel::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &InGameStarPanel::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &InGameStarPanel::OnGamePlayingStarted);
    handlers_ += EventManager::RegisterHandler(this, &InGameStarPanel::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &InGameStarPanel::OnStarProgressUpdate);
    handlers_ += EventManager::RegisterHandler(this, &InGameStarPanel::OnStartUnlockAnimation);
    // Dropped first so that enabling again does not add a second set of input subscriptions.
    inputConnections_.list.clear();
    if (auto* input = Tovan::GetSystem<InputSystem>()) {
        eng::Handle<InGameStarPanel> self(this);
        auto down = [self](eng::Vec2 p) {
            if (auto* s = self.get()) s->InputDown(p);
        };
        inputConnections_.list.push_back(input->OnDown.Connect(down));
        // Panning counts as a finger down too, so a drag already under way when the panel is
        // enabled sets the flag.
        inputConnections_.list.push_back(input->OnPanExecuting.Connect(down));
        inputConnections_.list.push_back(input->OnUp.Connect([self](eng::Vec2 p) {
            if (auto* s = self.get()) s->InputUp(p);
        }));
    }
}

void InGameStarPanel::OnDisable() {
    handlers_.Clear();
    inputConnections_.list.clear();
}

void InGameStarPanel::ShowParticle(bool shown) {
    if (eng::GameObject* p = particleSystem.get()) p->SetActive(shown);
}

// Thresholds are percentages of the fill's height: at height 700 a threshold of 60 puts the star
// at 420, with its x kept. Update does not call this, so it has to be called again when the
// thresholds or the height change.
void InGameStarPanel::UpdateStarsPositions() {
    eng::ui::Image* image = fillableImage.get();
    auto* pass = Tovan::GetSystem<PassConditionSystem>();
    if (!image || !pass) return;
    const float h = image->rectTransform()->rect().height;
    for (size_t i = 0; i < stars.size(); ++i) {
        Star* star = stars[i].get();
        auto* r = star ? eng::ui::GetRect(star) : nullptr;
        if (!r) continue;
        r->SetAnchoredPosition({r->anchoredPosition().x, h * float(pass->Threshold(int(i))) * 0.01f});
    }
}

void InGameStarPanel::UpdateStars() {
    auto* pass = Tovan::GetSystem<PassConditionSystem>();
    if (!pass) return;
    for (size_t i = 0; i < stars.size(); ++i) {
        Star* star = stars[i].get();
        if (!star) continue;
        // The percentage becomes a fraction, so a threshold of 60 lights at a fill of 0.6,
        // equality included. Falling below resets the star, and reaching the threshold again
        // replays its lighting.
        if (currentFillAmount >= float(pass->Threshold(int(i))) * 0.01f)
            star->PlayCompletedAnimation();
        else
            star->ResetUI();
    }
}

void InGameStarPanel::Update() {
    eng::ui::Image* image = fillableImage.get();
    if (!image) return;
    const float h = image->rectTransform()->rect().height;
    // The step starts from the image's own amount. With a step of 0.02, a fill of 0.30 becomes
    // 0.32 for target 0.50, 0.31 for target 0.31 and 0.10 for target 0.10. A negative target
    // counts as 0, which keeps the clamp's upper bound from falling below its lower one. The step
    // is per frame, so the speed depends on the frame rate.
    const float fill = image->fillAmount();
    if (eng::ui::RectTransform* p = particleSystemTransform.get()) {
        newPositionVector = {p->anchoredPosition().x, h * fill};
        p->SetAnchoredPosition(newPositionVector);
    }
    // Rises a step per frame, drops to a lower target at once.
    currentFillAmount = std::clamp(fill + maxFillImageSpeed, 0.0f, std::max(targetFillAmount, 0.0f));
    // Switches the mark on while the fill climbs. Once the fill is level with the target the mark
    // is left as it was, so it stays on while the finger is down.
    if (fill < targetFillAmount) ShowParticle(currentFillAmount != fill);
    image->SetFillAmount(currentFillAmount);
    UpdateStars();
    // The fill has just caught up with this frame's value: no mark without a finger down.
    if (!isInputExist) ShowParticle(false);
}

void InGameStarPanel::Appear(float) {
    eng::ui::RectTransform* r = rect.get();
    if (!r) return;
    // Stops a slide-out still running or waiting for its delay, which would otherwise pull the bar
    // out again. The time argument is ignored; animationTime sets the pace.
    eng::tween::Kill(eng::TweenId(r));
    eng::tween::AnchorPos(r, {openedAnchoredPosition.x, openedAnchoredPosition.y}, animationTime)
        .SetId(eng::TweenId(r));
}

void InGameStarPanel::Dissappear(float, float delay) {
    ShowParticle(false);
    eng::ui::RectTransform* r = rect.get();
    if (!r) return;
    eng::tween::Kill(eng::TweenId(r));
    eng::tween::AnchorPos(r, {closedAnchoredPosition.x, closedAnchoredPosition.y}, animationTime)
        .SetDelay(delay)
        .SetId(eng::TweenId(r));
}

void InGameStarPanel::ResetUI() {
    BaseStarPanel::ResetUI();
    if (eng::ui::Image* image = fillableImage.get()) image->SetFillAmount(0);
    // The target must be cleared along with the image, or the next Update would start filling
    // again towards the old progress.
    targetFillAmount = 0;
    currentFillAmount = 0;
    ShowParticle(false);
}

void InGameStarPanel::OnLevelLoaded(const LevelLoadedEvent&) {
    if (ConfigVars::Instance().isRankingSystemEnabled()) {
        gameObject()->SetActive(false);
        return;
    }
    ResetUI();
    Dissappear(0, 0);
}

void InGameStarPanel::OnGamePlayingStarted(const GamePlayingEvent&) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    auto level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // Challenge levels keep the bar out. When the level system or the level data is missing, the
    // test fails and the bar slides in.
    if (level && level->gameLevelType == GameLevelType::CHALLENGE) return;
    Appear(0);
}

void InGameStarPanel::OnGameWon(const GameWonEvent&) {
    Dissappear(0, 1);
}

void InGameStarPanel::OnStarProgressUpdate(const StarProgressUpdateEvent& e) {
    // A higher target lights nothing yet, because UpdateStars reads currentFillAmount, which rises
    // only in Update.
    targetFillAmount = e.CurrentProgress;
    UpdateStars();
}

void InGameStarPanel::OnStartUnlockAnimation(const StartUnlockAnimation&) {
    ShowParticle(false);
}

// ---------------------------------------------------------------- the scene's bar

InGameStarPanel* BuildInGameStarPanel(eng::Engine& engine) {
    (void)engine;
    // On the interface camera like the windows, so the HUD and its pop-ups draw over it.
    eng::GameObject* canvasObject =
        eng::ui::CreateCanvas("StarBarCanvas", eng::ui::RenderMode::ScreenSpaceCamera);
    auto* canvas = canvasObject->GetComponent<eng::ui::Canvas>();
    canvas->SetSortingOrder(6);
    if (auto* cameras = Tovan::GetSystem<CameraSystem>()) canvas->SetWorldCamera(cameras->UICamera());
    canvas->SetPlaneDistance(WindowSystem::PLANE_DISTANCE);
    auto* scaler = canvasObject->AddComponent<eng::ui::CanvasScaler>();
    scaler->uiScaleMode = eng::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;

    // The panel hangs from the right edge; slid out it sits just past it.
    eng::GameObject* panelObject = eng::ui::CreateUIObject("StarBar", canvasObject->transform());
    eng::ui::RectTransform* panel = eng::ui::GetRect(panelObject);
    // Starts at the closed x of 160, so the bar is out of view until Appear moves it to -70.
    panel->Place({1, 0.5f}, {1, 0.5f}, {70, 720}, {160, 0});
    auto* bar = panelObject->AddComponent<InGameStarPanel>();
    bar->rect = panel;
    bar->openedAnchoredPosition = {-70, 0, 0};
    bar->closedAnchoredPosition = {160, 0, 0};

    eng::GameObject* back = eng::ui::CreateUIObject("Back", panel);
    eng::ui::GetRect(back)->Place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* backImage = back->AddComponent<eng::ui::Image>();
    backImage->SetSprite("Button/Plate");
    backImage->SetColor({0.1f, 0.12f, 0.18f, 0.55f});
    backImage->SetRaycastTarget(false);

    eng::GameObject* fill = eng::ui::CreateUIObject("Fill", panel);
    eng::ui::GetRect(fill)->Place({0, 0}, {1, 1}, {-16, -16}, {0, 0});
    auto* fillImage = fill->AddComponent<eng::ui::Image>();
    fillImage->SetColor({0.36f, 0.8f, 0.42f, 1});
    fillImage->SetType(eng::ui::Image::Type::Filled);
    fillImage->SetFillMethod(eng::ui::Image::FillMethod::Vertical);
    fillImage->SetFillOrigin(int(eng::ui::Image::OriginVertical::Bottom));
    fillImage->SetFillAmount(0);
    fillImage->SetRaycastTarget(false);
    bar->fillableImage = fillImage;

    // Stars and the particle mark are placed from the fill's bottom edge.
    eng::GameObject* mark = eng::ui::CreateUIObject("FillTop", fill->transform());
    eng::ui::GetRect(mark)->Place({0.5f, 0}, {0.5f, 0}, {60, 12}, {0, 0});
    auto* markImage = mark->AddComponent<eng::ui::Image>();
    markImage->SetColor({1, 1, 0.85f, 0.9f});
    markImage->SetRaycastTarget(false);
    mark->SetActive(false);
    bar->particleSystemTransform = eng::ui::GetRect(mark);
    bar->particleSystem = mark;

    for (int i = 0; i < 3; ++i) {
        eng::GameObject* starObject =
            eng::ui::CreateUIObject("Star" + std::to_string(i + 1), fill->transform());
        eng::ui::RectTransform* sr = eng::ui::GetRect(starObject);
        // All three start at height 0; UpdateStarsPositions gives them their places.
        sr->Place({0.5f, 0}, {0.5f, 0}, {64, 64}, {-50, 0});
        auto* dark = starObject->AddComponent<eng::ui::Image>();
        dark->SetSprite("Star/On");
        dark->SetColor({0.35f, 0.35f, 0.4f, 1});
        dark->SetRaycastTarget(false);
        eng::GameObject* lit = eng::ui::CreateUIObject("Lit", sr);
        eng::ui::GetRect(lit)->Place({0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* litImage = lit->AddComponent<eng::ui::Image>();
        litImage->SetSprite("Star/On");
        litImage->SetColor({1, 0.83f, 0.2f, 1});
        litImage->SetRaycastTarget(false);
        lit->SetActive(false);
        auto* look = starObject->AddComponent<ScaleStarAnimationHandler>();
        // Pop and pulse both scale the whole star, dark and lit image together.
        look->scalableRect = sr;
        look->vibrationRect = sr;
        look->starImage = lit;
        Star* star = starObject->AddComponent<Star>();
        // Only the last star pulses while lit. The order of the pushes below also ties each star
        // to its threshold index.
        star->isVibrateEnabled = i == 2;
        bar->stars.push_back(star);
    }
    return bar;
}

} // namespace game
