/*
 * Hands out one shared push service per process and supplies a local one that imitates the
 * permission prompt. Initialize has to come before RequestPermission, or the request fails.
 * Results and opened notifications go through DeliverLater, so callers can attach handlers after
 * the call returns.
 */
#include "platform/services/push.h"

namespace eng::services {

namespace {

detail::InstanceSlot<PushService>& Slot() {
    static detail::InstanceSlot<PushService> slot;
    return slot;
}

std::shared_ptr<PushService> MakeDefault() {
    return std::make_shared<LocalPushService>();
}

} // namespace

PushService& PushService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<PushService> PushService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<PushService> PushService::SetInstance(std::shared_ptr<PushService> service) {
    return Slot().Set(std::move(service));
}

void LocalPushService::Initialize(const std::string& appId) {
    initialized_ = true;
    appId_ = appId;
}

Pending<PushPermission> LocalPushService::RequestPermission() {
    Pending<PushPermission> result;
    if (!initialized_) {
        DeliverLater([result] { result.Fail("the push service is not initialised"); }, 1, this);
        return result;
    }
    // Taken at call time, so the failure belongs to this request and not to a later one. A request
    // made before Initialize returns above and leaves it queued.
    std::optional<std::string> failure = std::move(failNext_);
    // A moved-from optional still holds a value, so without this reset the next request would fail
    // too.
    failNext_.reset();
    DeliverLater(
        [this, result, failure] {
            if (failure) {
                result.Fail(*failure);
                return;
            }
            // permission_ and answer_ are read at delivery, so a test may still change them after
            // the call.
            if (permission_ == PushPermission::NotDetermined) {
                ++promptsShown_;
                PushPermission previous = permission_;
                permission_ = answer_;
                if (permission_ == PushPermission::Authorized && !subscription_)
                    subscription_ = PushSubscription{"local-push-user"};
                if (permission_ != previous) PermissionChanged.Emit(permission_, previous);
            }
            result.Resolve(permission_);
        },
        1, this);
    return result;
}

void LocalPushService::OpenNotification(PushNotification notification) {
    DeliverLater([this, n = std::move(notification)] { NotificationOpened.Emit(n); }, 1, this);
}

} // namespace eng::services
