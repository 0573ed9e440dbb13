/*
 * Turns what the push service tells the game into analytics events. Start runs Init, which
 * connects the listeners and initialises the service, then asks for permission and looks for a
 * subscription. The prompt's answer, a permission change and a subscription meet in
 * NotificationConsentEvent, while an opened notification goes through HandleNotificationOpened to
 * NotificationOpened. The listener tokens double as flags: zero means not connected.
 */
#include "game/publishing/push_notification_manager.h"

#include "game/levels/level_system.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"

namespace game {

namespace {

using eng::services::PushPermission;

// With no saved level the reports carry level 1.
int PreferenceLevel() {
    return eng::Preferences::Instance().GetInt(LevelSystem::kHighestLevelPreferenceKey, 1);
}

} // namespace

std::shared_ptr<PushNotificationSettings> PushNotificationSettings::Load(const std::string& address) {
    auto settings = std::make_shared<PushNotificationSettings>();
    auto asset = eng::Assets::Load<eng::TextAsset>(address);
    if (const eng::TextAsset* text = asset.asset()) {
        eng::JsonReadResult r = eng::JsonRead(text->text, *settings);
        // A failed read is only logged; the settings object is still returned, so the caller gets
        // a non-null pointer either way.
        if (!r.ok()) eng::Log::ErrorF("The push settings in '{0}' could not be read: {1}", address, r.error);
    } else {
        eng::Log::Warning("No push settings at '" + address + "'; the push service gets no app id");
    }
    // Released only after the parse, since text points into the asset.
    asset.Release();
    return settings;
}

void PushNotificationManager::Awake() {
    gameObject()->engine().DontDestroyOnLoad(gameObject());
}

void PushNotificationManager::Start() {
    Init();
    RequestPushPermission();
    // Asked right after the prompt, without waiting for it: on a first start there is
    // normally no subscription yet.
    if (std::optional<eng::services::PushSubscription> s = service_->subscription())
        NotificationConsentEvent(std::string(kSubscriptionPrefix) + "_" + s->userId);
}

void PushNotificationManager::Init() {
    if (!settings) settings = PushNotificationSettings::Load();
    service_ = eng::services::PushService::Shared();
    // A non-zero token means the listener is already connected, so a second Init does not report
    // each opening twice.
    if (!openedListener_)
        openedListener_ = service_->NotificationOpened.Connect(
            [](const eng::services::PushNotification& n) { HandleNotificationOpened(n); }, this);
    // The opened listener is in place by now, so an opening delivered during initialisation is
    // heard.
    service_->Initialize(settings->AppId());
    service_->SetLaunchLinksInApp(false);
    if (!changedListener_)
        changedListener_ = service_->PermissionChanged.Connect(
            [this](PushPermission current, PushPermission previous) {
                OnPermissionChanged(current, previous);
            },
            this);
}

void PushNotificationManager::RequestPushPermission() {
    // Lets the prompt be asked for before Init has run.
    if (!service_) service_ = eng::services::PushService::Shared();
    eng::services::Pending<PushPermission> answer = service_->RequestPermission();
    answer.Then(
        [this](const eng::services::Pending<PushPermission>& result) {
            // A failed prompt has no value to read and is not counted as a rejection.
            if (!result.Succeeded()) {
                eng::Log::Warning("The push permission prompt failed: " + result.error().value_or(""));
                return;
            }
            // Any answer other than Authorized is reported as rejected.
            OnPushPermissionResponse(*result.value() == PushPermission::Authorized);
        },
        this);
}

void PushNotificationManager::OnPushPermissionResponse(bool accepted) {
    NotificationConsentEvent(accepted ? kAccepted : kRejected);
}

void PushNotificationManager::OnPermissionChanged(PushPermission current, PushPermission) {
    eng::Preferences& prefs = eng::Preferences::Instance();
    // The flag is set whichever way the change went: a first change to denied is reported, and a
    // later one to Authorized stops here. The prompt's own answer does not consult the flag.
    if (prefs.GetInt(NOTIFICATION_EVENT_SENT, 0) != 0) return;
    NotificationConsentEvent(current == PushPermission::Authorized ? kAccepted : kRejected);
    prefs.SetInt(NOTIFICATION_EVENT_SENT, 1);
}

// The status is itself the event name, not a parameter of a common event.
void PushNotificationManager::NotificationConsentEvent(const std::string& eventStatus) {
    eng::services::AnalyticsService::GetInstance().Event(eventStatus, PreferenceLevel());
}

void PushNotificationManager::HandleNotificationOpened(const eng::services::PushNotification& notification) {
    eng::Log::Info("A push notification was opened");
    NotificationOpened(notification.title, notification.subtitle, notification.body);
}

void PushNotificationManager::NotificationOpened(const std::string& title, const std::string& subtitle,
                                                 const std::string& body) {
    eng::services::AnalyticsParams params;
    params.Add("header", title).Add("subtitle", subtitle).Add("text", body);
    eng::services::AnalyticsService::GetInstance().Event(kTapped, PreferenceLevel(), params);
}

void PushNotificationManager::OnDestroy() {
    // Without a service nothing was connected, as when the object is destroyed before its Start.
    if (!service_) return;
    if (openedListener_) service_->NotificationOpened.Disconnect(openedListener_);
    if (changedListener_) service_->PermissionChanged.Disconnect(changedListener_);
    openedListener_ = changedListener_ = 0;
}

} // namespace game
