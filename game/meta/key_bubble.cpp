/*
 * Runs a bubble that drifts over the screen and offers a video for a key. The canvas starts and
 * ends both halves: the movement waits, places the bubble and then calls the input's OnEntered,
 * which is what makes it tappable. From there the movement chains one random path after another
 * until stopped. The end of play shrinks the bubble away, while an unload or a completed video
 * removes it at once. Video results can arrive after the bubble has left, so the input keeps its
 * own record of whether it is live.
 */
#include "game/meta/key_bubble.h"

#include "game/boxes/basket_events.h"
#include "game/framework/game_state_events.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_events.h"
#include "game/meta/chest_room_events.h"
#include "game/meta/rewarded_request.h"
#include "game/publishing/meta_feature_events.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---- movement ----

eng::Random& BubbleMovementController::random() {
    // One source shared by every bubble, and its sequence carries on from one appearance to the
    // next.
    static eng::Random r;
    return r;
}

eng::ui::RectTransform* BubbleMovementController::rectTransform() {
    return gameObject()->GetComponent<eng::ui::RectTransform>();
}

// Takes the size from the nearest CanvasScaler, starting at the bubble itself and going up;
// without one the defaults of 1080 x 1920 stay. With those and offsets of 100, wander points lie
// within x 100 to 980 and y 292 to 1820, as the lowest tenth (192) is added to the lower offset.
BubbleSpace BubbleMovementController::Space() {
    BubbleSpace s;
    for (eng::Transform* t = transform(); t; t = t->parent())
        if (auto* scaler = t->gameObject()->GetComponent<eng::ui::CanvasScaler>()) {
            s.width = scaler->referenceResolution.x;
            s.height = scaler->referenceResolution.y;
            break;
        }
    s.bubbleWidthOffset = bubbleWidthOffset;
    s.bubbleHeightOffset = bubbleHeightOffset;
    return s;
}

// Cancels the pending entry as well as the tweens; otherwise a bubble dismissed during its wait
// would still come in later. It leaves wandering_ alone, so callers set that themselves.
void BubbleMovementController::Stop() {
    entry_.Stop();
    sequence_.Kill();
    if (eng::ui::RectTransform* rt = rectTransform()) eng::tween::Kill(rt);
    eng::tween::Kill(transform());
}

void BubbleMovementController::Initialize() {
    Stop();
    wandering_ = false;
    entry_ = eng::StartRoutine(this, Entry());
}

eng::Routine BubbleMovementController::Entry() {
    co_await eng::WaitSeconds(random().Range(kBubbleEntryMin, kBubbleEntryMax));
    EventManager::Send(ChestBubbleRwAppearedEvent::Create());
    // Undoes the zero scale that an earlier exit left behind. There is no wait between this and
    // the placement below, so the bubble is not drawn full size at its old spot.
    transform()->SetLocalScale({1, 1, 1});
    if (eng::ui::RectTransform* rt = rectTransform())
        rt->SetAnchoredPosition(BubbleEntryPoint(Space(), random()));
    // Set before the input goes live, so a bubble that takes taps also counts as wandering.
    wandering_ = true;
    if (auto* input = gameObject()->GetComponent<BubbleInputController>()) input->OnEntered();
    MoveBubble();
}

// Each path starts at the bubble's present position, so consecutive paths join without a jump. The
// first leg in from outside is a long one: entering from the right at x 1330, the nearest allowed
// x is 980, 350 units away, so the wanted step of 300 cannot be met and the last redraw is used.
void BubbleMovementController::MoveBubble() {
    eng::ui::RectTransform* rt = rectTransform();
    if (!rt) return;
    Move(BubblePath(Space(), rt->anchoredPosition(), random()));
}

void BubbleMovementController::Move(const std::vector<eng::Vec2>& path) {
    eng::ui::RectTransform* rt = rectTransform();
    if (!rt || path.empty()) return;
    eng::tween::Kill(rt);
    sequence_.Kill();
    sequence_ = eng::tween::NewSequence();
    sequence_.Append(eng::tween::AnchorPos(rt, path.front(), 0.0f).SetEase(eng::Ease::Linear));
    for (size_t i = 1; i < path.size(); ++i) {
        // Time follows distance, which keeps the speed constant: 300 units take 300 * 0.007 = 2.1
        // s.
        const float seconds = (path[i] - path[i - 1]).Length() * kBubbleSecondsPerUnit;
        sequence_.Append(eng::tween::AnchorPos(rt, path[i], seconds).SetEase(eng::Ease::Linear));
    }
    // Round and round until something stops it.
    sequence_.OnComplete([this] { MoveBubble(); }, this);
}

void BubbleMovementController::ShowOut() {
    // Must come before the shrink starts, because Stop also kills scale tweens on this transform.
    // The bubble stops counting as wandering at once, though it is still visible for half a
    // second.
    Stop();
    wandering_ = false;
    eng::tween::Scale(transform(), 0.0f, kExitTime).SetEase(eng::Ease::InOutBack);
}

void BubbleMovementController::DeInitialize(bool isImmediate) {
    if (!isImmediate) {
        ShowOut();
        return;
    }
    Stop();
    wandering_ = false;
    transform()->SetLocalScale({0, 0, 0});
}

// ---- input ----

void BubbleInputController::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnClick(); });
}

void BubbleInputController::Initialize() {
    // Not before it has entered: until then it sits out of sight.
    live_ = false;
    isSelectable = false;
    isRewardedWatched = false;
}

void BubbleInputController::OnEntered() {
    live_ = true;
    // A video still awaiting its answer keeps the bubble untappable.
    isSelectable = !isRewardedWatched;
}

// Leaves isRewardedWatched as it is; a video still running clears it when its result comes in, and
// finds live_ false, so the bubble is not made tappable again.
void BubbleInputController::DeInitialize() {
    live_ = false;
    isSelectable = false;
}

void BubbleInputController::OnClick() {
    if (!isSelectable) return;
    EventManager::Send(ChestBubbleRwTappedEvent::Create());
    isSelectable = false;
    if (isRewardedWatched) return;
    // Set when the video is asked for, not when it has been seen; each way the video can end
    // clears it.
    isRewardedWatched = true;
    RequestRewardedVideo(this, RewardedAdType::Other, RewardedSourceType::Bubble,
                         &BubbleInputController::OnVideoStarted, &BubbleInputController::OnVideoNotReady,
                         &BubbleInputController::OnRewardedVideoSucess,
                         &BubbleInputController::OnRewardedVideoFailOrSkipped);
}

void BubbleInputController::OnVideoStarted() {
    EventManager::Send(ChestBubbleRwStartedEvent::Create());
}

void BubbleInputController::OnVideoNotReady() {
    isRewardedWatched = false;
    isSelectable = live_;
    EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_bubble")));
}

// Tapping is not restored here: the canvas listens for the completed event and takes the bubble
// away. The event carries the bubble's rect as the place the key starts from.
void BubbleInputController::OnRewardedVideoSucess() {
    isRewardedWatched = false;
    EventManager::Send(ChestBubbleRwCompletedEvent::Create());
    EventManager::Send(KeyBubbleRewardedAdCompletedEvent::Create(
        kKeysPerVideo,
        eng::Handle<eng::ui::RectTransform>(gameObject()->GetComponent<eng::ui::RectTransform>())));
    EventManager::Send(RewardedBubbleKeyEvent::Create());
}

void BubbleInputController::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
    // Only a bubble still on screen takes taps again.
    isSelectable = live_;
}

// ---- canvas ----

BubbleMovementController* KeyBubbleCanvas::movement() {
    return gameObject()->GetComponentInChildren<BubbleMovementController>(true);
}

BubbleInputController* KeyBubbleCanvas::input() {
    return gameObject()->GetComponentInChildren<BubbleInputController>(true);
}

// Turns false as soon as an exit begins, as wandering_ is cleared before the shrink plays.
bool KeyBubbleCanvas::BubbleVisible() {
    BubbleMovementController* m = movement();
    return m && m->gameObject()->activeInHierarchy() && m->IsWandering();
}

void KeyBubbleCanvas::InternalInitialize() {
    // Brings the layer back if it is off or on its way out; a layer already showing is left alone
    // and just gets a fresh bubble.
    if (!gameObject()->activeSelf() || IsDisappearing()) {
        gameObject()->SetActive(true);
        Appear(0.0f, 0.0f);
    }
    BubbleMovementController* m = movement();
    BubbleInputController* i = input();
    if (!m || !i) return;
    // An immediate removal switches the bubble's object off, so it has to be on again before its
    // entry routine starts.
    m->gameObject()->SetActive(true);
    i->Initialize();
    m->Initialize();
}

void KeyBubbleCanvas::InternalDeInitialize(bool isImmediate) {
    if (BubbleInputController* i = input()) i->DeInitialize();
    if (BubbleMovementController* m = movement()) {
        m->DeInitialize(isImmediate);
        // Not done for the animated exit, where switching the object off would hide the shrink.
        if (isImmediate) m->gameObject()->SetActive(false);
    }
    // The layer goes with its bubble, once the bubble is out of sight.
    Disappear(isImmediate ? 0.0f : BubbleMovementController::kExitTime, 0.0f, true);
}

// Unlike InternalDeInitialize, this also forgets a pending video, and skips the shrink when the
// bubble's object is inactive.
void KeyBubbleCanvas::Exit() {
    if (BubbleInputController* i = input()) {
        i->DeInitialize();
        i->isRewardedWatched = false;
    }
    if (BubbleMovementController* m = movement(); m && m->gameObject()->activeInHierarchy()) m->ShowOut();
    Disappear(BubbleMovementController::kExitTime, 0.0f, true);
}

void KeyBubbleCanvas::OnEnable() {
    handlers_ += EventManager::RegisterHandler<GameWonEvent>(this, [this](const GameWonEvent&) { Exit(); });
    handlers_ += EventManager::RegisterHandler<GamePlayingEndEvent>(
        this, [this](const GamePlayingEndEvent&) { Exit(); });
    handlers_ += EventManager::RegisterHandler<LevelEndButtonEvent>(
        this, [this](const LevelEndButtonEvent&) { Exit(); });
    // The level is going away, so there is no time for an animation.
    handlers_ += EventManager::RegisterHandler<LevelUnloadedEvent>(
        this, [this](const LevelUnloadedEvent&) { InternalDeInitialize(true); });
    handlers_ += EventManager::RegisterHandler<KeyBubbleRewardedAdCompletedEvent>(
        this, [this](const KeyBubbleRewardedAdCompletedEvent&) {
            eng::Log::Info("Key Bubble Triggered!");
            InternalDeInitialize(true);
        });
}

void KeyBubbleCanvas::OnDisable() {
    handlers_.Clear();
    BaseWindow::OnDisable();
}

void KeyBubbleCanvas::RegisterType() {
    // As the canvas is registered first, its name vouches for the two parts below too.
    if (UiTemplates::HasType("KeyBubbleCanvas")) return;
    UiTemplates::RegisterType<KeyBubbleCanvas>("KeyBubbleCanvas");
    UiTemplates::RegisterType("BubbleMovementController",
                              [](eng::GameObject& go, const eng::Json& v, eng::GameObject&) {
                                  auto* m = go.AddComponent<BubbleMovementController>();
                                  m->bubbleWidthOffset = UiTemplates::Number(v, "bubbleWidthOffset", 100);
                                  m->bubbleHeightOffset = UiTemplates::Number(v, "bubbleHeightOffset", 100);
                                  return static_cast<eng::Component*>(m);
                              });
    UiTemplates::RegisterType(
        "BubbleInputController", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<BubbleInputController>());
        });
}

} // namespace game
