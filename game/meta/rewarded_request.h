#pragma once
// The rewarded-video request of the buttons that have no rewarded-button base: the readiness
// question, then either `notReady`, or `started` and the video, which ends in `done` or (failed
// or skipped) `failed`. Every answer reaches the owner only while it lives.

#include "game/publishing/ad_events.h"
#include "platform/core/handle.h"

#include <type_traits>

namespace game {

template <class T> using RewardedStep = std::type_identity_t<void (T::*)()>;

template <class T>
void RequestRewardedVideo(T* owner, RewardedAdType type, RewardedSourceType source, RewardedStep<T> started,
                          RewardedStep<T> notReady, RewardedStep<T> done, RewardedStep<T> failed) {
    eng::Handle<T> self(owner);
    AskRewardedReady([self, type, source, started, notReady, done, failed](bool ready) {
        T* o = self.get();
        if (!o) return;
        if (!ready) {
            if (notReady) (o->*notReady)();
            return;
        }
        if (started) (o->*started)();
        auto onDone = [self, done] {
            if (T* t = self.get(); t && done) (t->*done)();
        };
        auto onFailed = [self, failed] {
            if (T* t = self.get(); t && failed) (t->*failed)();
        };
        ShowRewardedVideo(ShowRewardedVideoEvent::Create(type, source, onDone, onFailed, onFailed, onDone));
    });
}

} // namespace game
