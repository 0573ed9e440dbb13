#pragma once
// The data-use consent window of the game's own design, with a coin reward for accepting.
// No flow of the game opens it yet; one that does shows it through the window system and
// waits on GetWaiter().
//
// Shown: the reward ("ConsentMoneyReward" of the configuration store) is displayed, the
// light behind it spins, and the maybe-later control starts hidden and untouchable, fades
// in after its delay and only then takes taps. OK closes the window in 0.5 s and sends
// OnConsentRequested; maybe-later marks the player as dispersed and closes it (either, pressed
// while the window still fades in, closes it once it is in). Accepting
// pays the reward and reports it as "Consent_Approved". Nothing is stored.

#include <functional>
#include <optional>

#include "game/framework/event_manager.h"
#include "game/ui/fading_window.h"
#include "platform/core/handle.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {
class Button;
class Text;
} // namespace eng::ui

namespace game {

class CurrencyData;

// The player chose OK; nothing in the game listens yet.
struct OnConsentRequested : Event<OnConsentRequested> {};

class ConsentWindow : public FadingWindow {
public:
    ENG_CLONEABLE(ConsentWindow)
    ConsentWindow() = default;
    ConsentWindow(const ConsentWindow& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kMoneySource = "Consent_Approved";
    static constexpr float kOkCloseSeconds = 0.5f;
    static constexpr float kMaybeLaterFadeSeconds = 1.0f;

    // The window's template component type; safe to call again.
    static void RegisterType();

    // ---- editor values ----
    eng::Handle<eng::ui::RectTransform> light;
    float lightRotationSpeed = 45;        // degrees a second
    CurrencyData* currencyData = nullptr; // the coins; "GOLD" when unset
    eng::Handle<eng::ui::CanvasGroup> maybeLater;
    float maybeLaterAppearingDelay = 2;
    eng::Handle<eng::ui::Text> moneyDisplay;
    eng::Handle<eng::ui::Button> okButton;
    eng::Handle<eng::ui::Button> maybeLaterButton;

    void OnOkClicked();
    void OnMaybeLaterClicked();
    void OnConsentAccepted();
    void OnConsentDeclined() {}
    // Holds once the player chose maybe-later.
    std::function<bool()> GetWaiter();

    int moneyReward() const { return _moneyReward; }
    bool hasDispersed() const { return _hasDispersed; }

protected:
    void Initialize() override;
    void OnEnable() override;
    void Update() override;
    void OnAppearingComplete() override;

private:
    struct PendingClose {
        std::optional<float> delay, duration;
        bool deactivate = true;
    };
    void StartMaybeLater();
    void Close(std::optional<float> delay, std::optional<float> duration, bool deactivate);

    bool _hasDispersed = false;
    int _moneyReward = 0;
    eng::Tween maybeLaterFade_;
    std::optional<PendingClose> pendingClose_;
};

} // namespace game
