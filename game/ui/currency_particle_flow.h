#pragma once
// One flight of currency icons to a panel: `count` icons appear at the start point, spread a
// little (0.2 s), then shrink to full size while flying to the target (the rest of `time`);
// the target punches, the icons go and onComplete gets the flight's amount. The key form
// grows its icons to twice their size on the way, easing in.
//
//     CurrencyParticleFlow(0.7f, 1.2f, 0.05f, 10, delta).MoveFromTo(look, fromRect, coinIcon, panel, done);
//
// Flights run on the separate routine scheduler, which stops everything when the ready
// state ends. A flight stopped on its way still completes in the next frame: the icons go,
// the target is untouched and onComplete runs, once.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace eng {
class Transform;
namespace ui {
class RectTransform;
}
} // namespace eng

namespace game {

// How a flying icon looks: its sprite and colour, or, drawn as a letter, a glyph of the font.
struct FlyingIconLook {
    std::string sprite;
    eng::Color color = eng::Color::White();
    std::string glyph;
    int glyphSize = 0;
};

class CurrencyParticleFlow {
public:
    using Done = std::function<void(std::optional<double>)>;

    explicit CurrencyParticleFlow(float time = 0.7f, float startScale = 1.2f, float randomizePosition = 0.05f,
                                  int count = 1, std::optional<double> currencyAmount = std::nullopt)
        : time(time), startScale(startScale), randomizePosition(randomizePosition), count(count),
          currencyAmount(currencyAmount) {}

    // From a point of the 3-D scene (seen by the main camera) or from a UI element, which
    // first moves to the end of its siblings. Each returns at once.
    void MoveFromTo(const FlyingIconLook& look, const eng::Vec3& fromWorldPosition,
                    eng::ui::RectTransform* to, eng::Transform* parent, Done onComplete);
    void MoveFromTo(const FlyingIconLook& look, eng::ui::RectTransform* from, eng::ui::RectTransform* to,
                    eng::Transform* parent, Done onComplete);
    void MoveFromToKey(const FlyingIconLook& look, const eng::Vec3& fromWorldPosition,
                       eng::ui::RectTransform* to, eng::Transform* parent, Done onComplete);
    void MoveFromToKey(const FlyingIconLook& look, eng::ui::RectTransform* from, eng::ui::RectTransform* to,
                       eng::Transform* parent, Done onComplete);

    float time;
    float startScale;
    float randomizePosition;
    int count;
    std::optional<double> currencyAmount;

private:
    void Launch(const FlyingIconLook& look, const eng::Vec3& startWorld, eng::ui::RectTransform* to,
                eng::Transform* parent, Done onComplete, bool key);
};

} // namespace game
