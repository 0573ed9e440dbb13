/*
 * Both pop-ups share one closing path: a button tap or a background tap ends in Close, which lets
 * the first call through, sends the subclass's hide event and then starts the disappearing.
 * Subclasses supply just the analytics call and the event. When the pop-up is still appearing,
 * OnAppearingComplete finishes the job.
 */
#include "game/ui/level_popups.h"

#include <string>

#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/ui/level_hud.h"
#include "platform/services/analytics.h"

namespace game {

namespace {
// Falls back to 1 when no LevelSystem is registered, so the label and the analytics still get a
// number.
int HighestLevelNumber() {
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}
} // namespace

void HideEventPopUp::OnCloned(const eng::CloneMap& map) {
    NoticePopUp::OnCloned(map);
    actionButton = map.Remap(actionButton);
}

void HideEventPopUp::Initialize() {
    NoticePopUp::Initialize();
    if (actionButton) actionButton->onClick.AddListener(this, [this] { Close(true); });
}

void HideEventPopUp::OnBackgroundTap() {
    // As with any pop-up, a background tap only closes once it has appeared.
    if (IsAppearing() || !IsVisible()) return;
    Close(false);
}

// closed_ is set before anything is sent, so a second tap, or a handler that leads back here,
// returns at once. The button works even during the appearing, unlike the background.
void HideEventPopUp::Close(bool byButton) {
    if (closed_) return;
    closed_ = true;
    if (byButton) ReportButtonTap();
    // Sent before the disappearing starts, so whoever waits for it does not wait for the
    // animation.
    SendHideEvent();
    // A hide asked for mid-appear would be dropped; it follows the appear instead.
    if (IsAppearing())
        closeWhenShown_ = true;
    else
        Disappear({}, {}, false);
}

void HideEventPopUp::OnAppearingComplete() {
    NoticePopUp::OnAppearingComplete();
    if (!closeWhenShown_) return;
    closeWhenShown_ = false;
    Disappear({}, {}, false);
}

void RestartPopup::OnCloned(const eng::CloneMap& map) {
    HideEventPopUp::OnCloned(map);
    levelText = map.Remap(levelText);
}

// A missing text skips the label alone; the base has already hooked up the button.
void RestartPopup::Initialize() {
    HideEventPopUp::Initialize();
    if (!levelText) return;
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    if (levels && levels->IsCurrentLevelBonus())
        levelText->SetText(kRestartBonusLevelText);
    else
        levelText->SetText(kRestartLevelText + std::to_string(HighestLevelNumber()));
}

void RestartPopup::ReportButtonTap() {
    eng::services::AnalyticsService::GetInstance().Event("LevelRestartedContinueTapped",
                                                         HighestLevelNumber());
}

void RestartPopup::SendHideEvent() {
    EventManager::Send(OnHideRestartPopupEvent::Create());
}

void ContinuePopup::ReportButtonTap() {
    eng::services::AnalyticsService::GetInstance().Event("LevelCompletedPopupContinueTapped",
                                                         HighestLevelNumber());
}

void ContinuePopup::SendHideEvent() {
    EventManager::Send(OnHideNextLevelContinuePopupEvent::Create());
}

} // namespace game
