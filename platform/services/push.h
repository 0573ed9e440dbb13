#pragma once
// Push notifications: initialise with an app id, ask the player for
// permission (an awaited result), follow permission changes, read the push
// subscription, and hear about notifications the player opens.
//
// The local stand-in answers the prompt in a later frame with the answer set
// for the "player" (Authorized by default). The first answer that changes the
// permission raises PermissionChanged (before the prompt's own result); once
// the permission is decided, later prompts answer it again without asking. A
// granted permission brings a subscription with a user id. Tests open a
// notification with OpenNotification.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/handle.h"
#include "platform/json/json.h"
#include "platform/services/service_base.h"

namespace eng::services {

enum class PushPermission { NotDetermined, Denied, Authorized, Provisional };

struct PushNotification {
    std::string title;
    std::string subtitle;
    std::string body;
    std::string launchUrl;
};

struct PushSubscription {
    std::string userId;
};

class PushService {
public:
    virtual ~PushService() = default;

    static PushService& GetInstance();
    static std::shared_ptr<PushService> Shared();
    static std::shared_ptr<PushService> SetInstance(std::shared_ptr<PushService> service);

    virtual void Initialize(const std::string& appId) = 0;
    virtual void SetLaunchLinksInApp(bool inApp) = 0;
    // Resolves in a later frame with the permission after the prompt, or fails
    // with a message (for example before Initialize).
    virtual Pending<PushPermission> RequestPermission() = 0;
    virtual PushPermission permission() const = 0;
    virtual std::optional<PushSubscription> subscription() const = 0;

    Signal<const PushNotification&> NotificationOpened;
    Signal<PushPermission /*current*/, PushPermission /*previous*/> PermissionChanged;
};

class LocalPushService : public PushService, public Object {
public:
    void Initialize(const std::string& appId) override;
    void SetLaunchLinksInApp(bool inApp) override { launchLinksInApp_ = inApp; }
    Pending<PushPermission> RequestPermission() override;
    PushPermission permission() const override { return permission_; }
    std::optional<PushSubscription> subscription() const override { return subscription_; }

    // ---- test controls ----
    // What the player taps when asked.
    void SetPromptAnswer(PushPermission answer) { answer_ = answer; }
    // The permission as it stands (for example granted in an earlier run).
    void SetPermission(PushPermission p) { permission_ = p; }
    void SetSubscription(std::optional<PushSubscription> s) { subscription_ = std::move(s); }
    // The next prompt fails with this message.
    void FailNextPrompt(std::string message) { failNext_ = std::move(message); }
    // The player opens a notification; NotificationOpened is raised in a later frame.
    void OpenNotification(PushNotification notification);

    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }
    bool launchLinksInApp() const { return launchLinksInApp_; }
    int promptsShown() const { return promptsShown_; }

private:
    bool initialized_ = false;
    std::string appId_;
    bool launchLinksInApp_ = true;
    PushPermission permission_ = PushPermission::NotDetermined;
    PushPermission answer_ = PushPermission::Authorized;
    std::optional<PushSubscription> subscription_;
    std::optional<std::string> failNext_;
    int promptsShown_ = 0;
};

} // namespace eng::services

template <> struct eng::JsonEnumNames<eng::services::PushPermission> {
    using E = eng::services::PushPermission;
    static constexpr std::pair<E, std::string_view> names[] = {{E::NotDetermined, "NotDetermined"},
                                                               {E::Denied, "Denied"},
                                                               {E::Authorized, "Authorized"},
                                                               {E::Provisional, "Provisional"}};
};
