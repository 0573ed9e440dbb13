/*
 * Flies a batch of icons from a start point to a panel and reports back once per flight. The
 * public calls differ in how they find the start point and in the key flag; each ends in Launch,
 * which copies the settings into a FlightPlan and starts the Fly routine. Flight, held by that
 * routine, keeps the icons and the callback. Whether the routine reaches the target or is stopped
 * on the way, Flight removes the icons and hands on the amount; only a stop while the engine quits
 * skips this.
 */
#include "game/ui/currency_particle_flow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/framework/camera_system.h"
#include "game/framework/game_state_scheduler.h"
#include "game/framework/tovan.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

constexpr float kAppearSeconds = 0.1f;
constexpr float kSpreadSeconds = 0.2f;
constexpr float kPunchSeconds = 0.3f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kPunch = 1.25f;
constexpr float kKeyEndScale = 2.0f;

// What one flight leaves behind, finished once: by its arrival, or, when the scheduler
// stops it on the way, in the next frame.
struct Flight {
    std::vector<eng::Handle<eng::GameObject>> icons;
    CurrencyParticleFlow::Done onComplete;
    std::optional<double> amount;
    bool finished = false;

    void Finish() {
        // Set before the callback runs, so the destructor, which follows once the routine lets go,
        // does not complete the flight a second time.
        finished = true;
        DestroyIcons(icons);
        if (auto done = std::move(onComplete)) done(amount);
    }
    static void DestroyIcons(const std::vector<eng::Handle<eng::GameObject>>& icons) {
        for (const auto& h : icons)
            if (eng::GameObject* go = h.get()) go->engine().Destroy(go);
    }
    ~Flight() {
        // An unfinished flight hands its icons, amount and callback to the delayed call by value,
        // since this object is gone when that call runs.
        if (finished || !eng::Engine::HasCurrent() || eng::Engine::Current().quitting()) return;
        eng::DelayCall(0.0f, [icons = icons, done = std::move(onComplete), amount = amount] {
            DestroyIcons(icons);
            if (done) done(amount);
        });
    }
};

// Everything Fly needs, kept by value in the routine; target and parent are handles because either
// may be destroyed during a wait.
struct FlightPlan {
    FlyingIconLook look;
    eng::Vec3 startWorld;
    eng::Handle<eng::ui::RectTransform> target;
    eng::Handle<eng::Transform> parent;
    float time = 0;
    float startScale = 1;
    float randomizePosition = 0;
    int count = 1;
    bool key = false;
};

eng::Routine Fly(std::shared_ptr<Flight> flight, FlightPlan plan) {
    eng::Transform* parent = plan.parent.get();
    if (!parent) {
        // With no parent to build under, the flight completes at once: no icons and no waits, but
        // the callback still gets its amount.
        flight->Finish();
        co_return;
    }
    const eng::ui::Canvas* canvas = parent->gameObject()->GetComponentInParent<eng::ui::Canvas>();
    // The scatter grows with the canvas's plane distance, up to 50, which also serves when there
    // is no canvas. With a randomizePosition of 0.05, a distance of 50 allows 2.5 units each way
    // and a distance of 20 allows 1.
    const float spread = std::min(canvas ? canvas->planeDistance() : 50.0f, 50.0f);
    for (int i = 0; i < plan.count; ++i) {
        eng::GameObject* go = eng::ui::CreateUIObject("FlyingCurrency", parent);
        eng::ui::RectTransform* rt = eng::ui::GetRect(go);
        rt->SetPosition(plan.startWorld);
        const eng::Vec3 local = rt->localPosition();
        rt->SetLocalPosition({local.x, local.y, 0}); // in the parent's plane
        if (plan.look.glyph.empty()) {
            auto* img = go->AddComponent<eng::ui::Image>();
            if (!plan.look.sprite.empty()) img->SetSprite(plan.look.sprite);
            img->SetColor(plan.look.color);
            img->SetRaycastTarget(false);
        } else {
            auto* text = go->AddComponent<eng::ui::Text>();
            text->SetText(plan.look.glyph);
            if (plan.look.glyphSize > 0) text->SetFontSize(plan.look.glyphSize);
            text->SetColor(plan.look.color);
            text->SetRaycastTarget(false);
        }
        if (plan.target) rt->SetSizeDelta(plan.target->sizeDelta());
        rt->SetLocalScale(eng::Vec3::One() * plan.startScale);
        flight->icons.emplace_back(go);
    }
    // The time left after each phase: a total of 0.7 s less 0.1 s here and 0.2 s for the spread
    // leaves 0.4 s for the flight.
    float time = plan.time - kAppearSeconds;
    co_await eng::WaitSeconds(kAppearSeconds);

    eng::Random& random = eng::Random::Global();
    for (const auto& h : flight->icons) {
        eng::GameObject* go = h.get();
        // An icon may have been destroyed during the wait, so each handle is resolved again after
        // it.
        if (!go) continue;
        eng::Transform* t = go->transform();
        const float r1 = random.Range(-plan.randomizePosition, plan.randomizePosition);
        const float r2 = random.Range(-plan.randomizePosition, plan.randomizePosition);
        eng::tween::Move(t, t->position() + t->up() * (r1 * spread) + t->right() * (r2 * spread),
                         kSpreadSeconds);
    }
    time -= kSpreadSeconds;
    co_await eng::WaitSeconds(kSpreadSeconds);

    // A total below 0.3 s would go negative here; the flight then takes no time, but the two
    // earlier phases have run in full.
    time = std::max(time, 0.0f);
    // Read after the spread, so a target that was still moving at launch is met where it stands
    // now; later moves are not followed. If it is gone, the icons return to the start point.
    const eng::Vec3 to = plan.target ? plan.target->position() : plan.startWorld;
    for (const auto& h : flight->icons) {
        eng::GameObject* go = h.get();
        if (!go) continue;
        eng::Transform* t = go->transform();
        // Scaling ends half way: in a 0.4 s flight, coins launched at 1.2 reach 1 after 0.2 s.
        auto scale = eng::tween::Scale(t, plan.key ? kKeyEndScale : 1.0f, time * 0.5f);
        auto move = eng::tween::Move(t, to, time);
        if (plan.key) {
            scale.SetEase(eng::Ease::InQuad);
            move.SetEase(eng::Ease::InQuad);
        }
    }
    co_await eng::WaitSeconds(time);

    if (eng::ui::RectTransform* target = plan.target.get()) {
        // A punch from an earlier flight may still be running. Killing it can leave the target
        // between scales, which the closing tween to 1 puts right.
        eng::tween::Kill(target);
        eng::Handle<eng::ui::RectTransform> settle(target);
        eng::tween::PunchScale(target, eng::Vec3::One() * kPunch, kPunchSeconds, 4, 1).OnComplete([settle] {
            if (auto* t = settle.get()) eng::tween::Scale(t, 1.0f, kSettleSeconds);
        });
    }
    flight->Finish();
}

} // namespace

void CurrencyParticleFlow::Launch(const FlyingIconLook& look, const eng::Vec3& startWorld,
                                  eng::ui::RectTransform* to, eng::Transform* parent, Done onComplete,
                                  bool key) {
    auto flight = std::make_shared<Flight>();
    flight->onComplete = std::move(onComplete);
    flight->amount = currencyAmount;
    FlightPlan plan;
    plan.look = look;
    plan.startWorld = startWorld;
    plan.target.Reset(to);
    plan.parent.Reset(parent);
    plan.time = time;
    plan.startScale = startScale;
    plan.randomizePosition = randomizePosition;
    // A negative count becomes 0: no icons, but the waits and the callback stay.
    plan.count = std::max(count, 0);
    plan.key = key;
    // The routine holds no reference to this object, so a temporary may launch a flight and go.
    SeparateRoutineScheduler::Start(Fly(std::move(flight), std::move(plan)));
}

namespace {
eng::Vec3 FromScene(const eng::Vec3& world) {
    CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>();
    return cameras ? cameras->FromMainWorldPointToUIWorldPoint(world) : world;
}
eng::Vec3 FromRect(eng::ui::RectTransform* from) {
    if (!from) return {};
    from->SetAsLastSibling();
    return from->position();
}
} // namespace

void CurrencyParticleFlow::MoveFromTo(const FlyingIconLook& look, const eng::Vec3& fromWorldPosition,
                                      eng::ui::RectTransform* to, eng::Transform* parent, Done onComplete) {
    Launch(look, FromScene(fromWorldPosition), to, parent, std::move(onComplete), false);
}

void CurrencyParticleFlow::MoveFromTo(const FlyingIconLook& look, eng::ui::RectTransform* from,
                                      eng::ui::RectTransform* to, eng::Transform* parent, Done onComplete) {
    Launch(look, FromRect(from), to, parent, std::move(onComplete), false);
}

void CurrencyParticleFlow::MoveFromToKey(const FlyingIconLook& look, const eng::Vec3& fromWorldPosition,
                                         eng::ui::RectTransform* to, eng::Transform* parent,
                                         Done onComplete) {
    Launch(look, FromScene(fromWorldPosition), to, parent, std::move(onComplete), true);
}

void CurrencyParticleFlow::MoveFromToKey(const FlyingIconLook& look, eng::ui::RectTransform* from,
                                         eng::ui::RectTransform* to, eng::Transform* parent,
                                         Done onComplete) {
    Launch(look, FromRect(from), to, parent, std::move(onComplete), true);
}

} // namespace game
