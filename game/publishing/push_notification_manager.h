#pragma once
// Push notifications: at its first frame the manager initialises the push service with the
// app id of its settings (registering for opened notifications and permission changes
// first, so a change the prompt causes is heard), asks the player for permission, and then,
// when the service already has a subscription, reports it. Every start reports the prompt's
// answer; the first permission change is reported once per install, guarded by the
// preference "notification_event_sent"; an opened notification is reported with its texts.
// Reports carry the preference copy of the highest level number, as the manager may report
// before the level system has started. It survives scene loads.

#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/services/push.h"

namespace game {

struct PushNotificationSettings {
    static constexpr const char* kAddress = "Settings/PushNotificationSettings";

    bool isChina = false;
    std::string globalId;
    std::string chinaId;

    // The id of the store region the build is for.
    const std::string& AppId() const { return isChina ? chinaId : globalId; }
    // The asset's values; the defaults (no ids) when it cannot be read.
    static std::shared_ptr<PushNotificationSettings> Load(const std::string& address = kAddress);

    template <class V> void Fields(V& v) {
        v("isChina", isChina);
        v("globalId", globalId);
        v("chinaId", chinaId);
    }
};

class PushNotificationManager : public eng::Component {
public:
    ENG_CLONEABLE(PushNotificationManager)
    PushNotificationManager() = default;
    PushNotificationManager(const PushNotificationManager& o) : eng::Component(), settings(o.settings) {}

    static constexpr const char* NOTIFICATION_EVENT_SENT = "notification_event_sent";
    // Names the service in the subscription report: "push_" and the subscription's user id.
    static constexpr const char* kSubscriptionPrefix = "push";
    static constexpr const char* kAccepted = "push_notification_accepted";
    static constexpr const char* kRejected = "push_notification_rejected";
    static constexpr const char* kTapped = "push_notification_tapped";

    // Editor value; loaded from its asset when unset.
    std::shared_ptr<PushNotificationSettings> settings;

    void Init();
    // Asks for permission; the answer arrives in a later frame.
    void RequestPushPermission();
    void OnPushPermissionResponse(bool accepted);

    static void NotificationConsentEvent(const std::string& eventStatus);
    static void HandleNotificationOpened(const eng::services::PushNotification& notification);
    static void NotificationOpened(const std::string& title, const std::string& subtitle,
                                   const std::string& body);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnPermissionChanged(eng::services::PushPermission current, eng::services::PushPermission previous);

    std::shared_ptr<eng::services::PushService> service_; // the one registered with
    int openedListener_ = 0;
    int changedListener_ = 0;
};

} // namespace game
