/*
 * Exercises push permission, notification delivery and the in-app review flow against local
 * services. Requests return a Pending handle at once, and the result appears in that same handle
 * when the engine runs a later frame. The tests therefore check the state before Tick, tick, and
 * check it again. Both fixtures install their local service behind the abstract one, then use the
 * abstract interface for requests and the local object to script answers and read counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;

namespace {

class PushTest : public ::testing::Test {
protected:
    void Tick(int frames = 1) { engine_.RunFrames(frames, 0.02f); }

    Engine engine_;
    std::shared_ptr<LocalPushService> push_ = std::make_shared<LocalPushService>();
    ScopedService<PushService> scope_{push_};
    // Callbacks append here, so a single comparison checks both what was called and in which
    // order.
    std::vector<std::string> heard_;
};

TEST_F(PushTest, PromptIsAnsweredInALaterFrameAfterThePermissionChange) {
    PushService& push = PushService::GetInstance();
    push.Initialize("app-id");
    // Connected before the request, so the change is heard ahead of the request's own answer.
    push.PermissionChanged.Connect([&](PushPermission now, PushPermission before) {
        heard_.push_back("changed " + NameOf(before) + " -> " + NameOf(now));
    });
    Pending<PushPermission> answer = push.RequestPermission();
    answer.Then([&](const Pending<PushPermission>& p) { heard_.push_back("answer " + NameOf(*p.value())); });
    EXPECT_FALSE(answer.IsDone());
    // Callers that read the subscription straight after asking get nothing; it is there once the
    // answer has arrived.
    EXPECT_FALSE(push.subscription()); // read right after asking: not yet
    EXPECT_TRUE(heard_.empty());

    Tick();
    ASSERT_TRUE(answer.Succeeded());
    EXPECT_EQ(*answer.value(), PushPermission::Authorized);
    // The signal fires before Then callbacks run, so code waiting on the answer can rely on
    // permission listeners having been told.
    EXPECT_EQ(heard_, (std::vector<std::string>{"changed NotDetermined -> Authorized", "answer Authorized"}));
    ASSERT_TRUE(push.subscription());
    EXPECT_FALSE(push.subscription()->userId.empty());

    // Asked again: the same answer, no second prompt and no change.
    heard_.clear();
    Pending<PushPermission> again = push.RequestPermission();
    Tick();
    EXPECT_EQ(*again.value(), PushPermission::Authorized);
    EXPECT_TRUE(heard_.empty());
    // The count stays at 1 over two requests: once the permission is decided, later requests are
    // answered from it.
    EXPECT_EQ(push_->promptsShown(), 1);
}

TEST_F(PushTest, RefusalAndFailures) {
    PushService& push = PushService::GetInstance();
    // Asking before Initialize still returns a handle. The error arrives in it a frame later, the
    // same way as a success would.
    Pending<PushPermission> early = push.RequestPermission();
    Tick();
    ASSERT_TRUE(early.error());
    EXPECT_NE(early.error()->find("not initialised"), std::string::npos);

    push.Initialize("app-id");
    push_->FailNextPrompt("prompt crashed");
    Pending<PushPermission> failed = push.RequestPermission();
    Tick();
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(*failed.error(), "prompt crashed");
    // A crashed prompt is not a refusal. The permission stays undecided, and that is why the next
    // request can prompt again and be denied.
    EXPECT_EQ(push.permission(), PushPermission::NotDetermined);

    push_->SetPromptAnswer(PushPermission::Denied);
    Pending<PushPermission> denied = push.RequestPermission();
    Tick();
    EXPECT_EQ(*denied.value(), PushPermission::Denied);
    // Denied is a successful answer with a value, but it creates no subscription.
    EXPECT_FALSE(push.subscription());
}

TEST_F(PushTest, OpenedNotificationReachesLiveListenersOnly) {
    GameObject* manager = engine_.CreateGameObject("push manager");
    PushService& push = PushService::GetInstance();
    push.NotificationOpened.Connect(
        [&](const PushNotification& n) { heard_.push_back(n.title + "|" + n.subtitle + "|" + n.body); });
    push.NotificationOpened.Connect([&](const PushNotification&) { heard_.push_back("dead listener"); },
                                    manager);
    // Destroyed before the notification is opened, so the listener bound to it must be skipped.
    engine_.DestroyImmediate(manager);

    push_->OpenNotification({"Fridge full?", "Come back", "Your groceries wait", ""});
    EXPECT_TRUE(heard_.empty());
    Tick();
    EXPECT_EQ(heard_, (std::vector<std::string>{"Fridge full?|Come back|Your groceries wait"}));
    // The listener of the destroyed object is also removed from the signal, leaving one of the
    // two.
    EXPECT_EQ(push.NotificationOpened.listenerCount(), 1u);
}

// Tests Pending by itself, without a service. It can be settled once: Resolve returns true, and
// the Fail that follows returns false and leaves 7 in place.
TEST_F(PushTest, ThenOnAFinishedResultRunsNextFrameNotInside) {
    Pending<int> p;
    ASSERT_TRUE(p.Resolve(7));
    EXPECT_FALSE(p.Fail("late")); // the first answer stands
    int got = 0;
    // The result is already there, yet the callback waits for the next frame, so callers see the
    // same order whether or not the work had finished.
    p.Then([&](const Pending<int>& r) { got = *r.value(); });
    EXPECT_EQ(got, 0);
    // Done gives a callable condition that can be polled; it is true at once here, a frame before
    // the Then callback runs.
    auto done = p.Done();
    EXPECT_TRUE(done());
    Tick();
    EXPECT_EQ(got, 7);
}

class ReviewTest : public ::testing::Test {
protected:
    void Tick(int frames = 1) { engine_.RunFrames(frames, 0.02f); }
    Engine engine_;
    std::shared_ptr<LocalReviewService> review_ = std::make_shared<LocalReviewService>();
    ScopedService<ReviewService> scope_{review_};
};

TEST_F(ReviewTest, RequestThenLaunchEachAnswerLater) {
    // Review takes two steps: a request yields a flow object, and that object is handed to the
    // launch. Each step needs its own frame.
    ReviewService& r = ReviewService::GetInstance();
    auto request = r.RequestReviewFlow();
    EXPECT_FALSE(request.IsDone());
    Tick();
    ASSERT_TRUE(request.Succeeded());
    bool completed = false;
    auto launch = r.LaunchReviewFlow(*request.value());
    launch.Then([&](const auto& l) { completed = l.Succeeded(); });
    Tick();
    EXPECT_TRUE(completed);
    EXPECT_EQ(review_->launches(), 1);

    // A flow is good for one launch.
    auto reuse = r.LaunchReviewFlow(*request.value());
    Tick();
    // Launching the same flow again fails with InvalidRequest, so a caller must make a new request
    // for another launch.
    EXPECT_EQ(reuse.error(), ReviewError::InvalidRequest);
}

TEST_F(ReviewTest, EitherStepCanFail) {
    ReviewService& r = ReviewService::GetInstance();
    review_->FailNextRequest(ReviewError::NetworkError);
    auto request = r.RequestReviewFlow();
    Tick();
    EXPECT_EQ(request.error(), ReviewError::NetworkError);

    // The injected request failure applied to one request, so this one succeeds and supplies a
    // flow to launch.
    auto second = r.RequestReviewFlow();
    Tick();
    review_->FailNextLaunch(ReviewError::ServiceUnavailable);
    auto launch = r.LaunchReviewFlow(*second.value());
    Tick();
    EXPECT_EQ(launch.error(), ReviewError::ServiceUnavailable);
    // A failed launch is not counted, whereas requests() counts the failed request too, giving 0
    // and 2.
    EXPECT_EQ(review_->launches(), 0);
    EXPECT_EQ(review_->requests(), 2);
}

} // namespace
