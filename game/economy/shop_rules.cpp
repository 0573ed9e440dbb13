/*
 * Holds the shop's choices as functions that keep no state between calls: everything arrives as
 * arguments, and the only outside object touched is the random generator passed to DrawUnlockPick.
 * Some results feed others: ShopButtonVisible's answer is an input of ShopLands, PageAllows gives
 * the offers that UnlockButtons narrows, and InitialPreviewPart gives a starting part for
 * PreviewForCategory. Cases with no answer come back as -1, an empty optional, None or a Nothing
 * step, so callers must test for them before using the result.
 */
#include "game/economy/shop_rules.h"

#include "game/ui/no_ads_offer_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {
bool DeskSetup(SetupType s) {
    return s == SetupType::MakeUp || s == SetupType::Bathroom || s == SetupType::Closet;
}
} // namespace

bool ShopButtonVisible(const ShopButtonInputs& in) {
    if ((in.newTutorialActive && in.highestLevel == 1) || in.challengeLevel) return false;
    // The closet is decided here and never reaches the tests below, so shopExcluded and
    // skinShopEnabled have no effect on it.
    if (in.setup == SetupType::Closet) return !in.inHalloween && in.enabledInCloset;
    if (in.shopExcluded || in.inHalloween) return false;
    return in.skinShopEnabled;
}

bool ShopDotShown(int highestLevel, double gold, bool skinShopEnabled) {
    return (highestLevel == 1 || gold >= kShopDotCoins) && skinShopEnabled;
}

bool ShopDotAnimates(double gold, bool shopEverShown) {
    return gold >= kShopDotCoins || !shopEverShown;
}

// Either flag is enough for the closet here, whereas ShopButtonVisible looks only at
// enabledInCloset for that setup.
bool SkinShopOnFor(SetupType setup, bool skinShopEnabled, bool enabledInCloset) {
    return skinShopEnabled || (setup == SetupType::Closet && enabledInCloset);
}

int LevelRemainder(int distance, int divisor) {
    return PeriodRemainder(distance, divisor);
}

bool ShopLands(bool landingActive, int firstLevel, int frequency, int repeatCount, bool inOnlyLoad,
               int previous, int highest, bool buttonVisible) {
    if (!landingActive || !inOnlyLoad || !buttonVisible || previous >= highest) return false;
    if (highest == firstLevel) return true;
    // Widened to 64 bits so that a large frequency times repeatCount cannot overflow int. With
    // firstLevel 5, frequency 3 and repeatCount 2, last is 11 and the shop lands at 5, 8 and 11.
    const int64_t last = int64_t(firstLevel) + int64_t(frequency) * int64_t(repeatCount);
    return firstLevel < highest && highest <= last && LevelRemainder(highest - firstLevel, frequency) == 0;
}

bool CategoryButtonVisible(const CategoryButtonRoles& roles, SetupType setup) {
    return !(DeskSetup(setup) && roles.fridgeLevel == ShopCategory::Magnets);
}

ShopCategory CategoryForSetup(const CategoryButtonRoles& roles, SetupType setup) {
    switch (setup) {
    case SetupType::MakeUp:
        return roles.makeUpLevel;
    case SetupType::Bathroom:
        return roles.bathRoomLevel;
    case SetupType::Closet:
        return roles.closetLevel;
    default:
        return roles.fridgeLevel;
    }
}

int PageLeftPadding(float canvasWidth, float itemWidth) {
    // The fraction is dropped before the integer halving: a canvas of 1080 and an item of 701.5
    // give 378, then 189, then 164. The result is negative once the item is less than 50 narrower
    // than the canvas.
    return int(std::trunc(canvasWidth - itemWidth)) / 2 - 25;
}

std::optional<float> PageTargetX(size_t firstPageItems, float itemWidth, int index) {
    if (firstPageItems == 6) return -(itemWidth + 140.0f) * float(index);
    // For an item width of 800, page 1 sits at -710 here, against -940 in the six-item layout.
    if (firstPageItems == 4) return index == 0 ? 0.0f : -(itemWidth - 90.0f) * float(index);
    return std::nullopt;
}

DragOutcome DecideDrag(float seconds, float startX, float endX, float maxSwipeTime) {
    if (seconds >= maxSwipeTime || endX == startX) return DragOutcome::Settle;
    return endX < startX ? DragOutcome::Next : DragOutcome::Previous;
}

int ClosestPage(const std::vector<float>& pageX, float viewX) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < pageX.size(); ++i) {
        const float d = std::fabs(pageX[i] - viewX);
        if (best < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

float SwipeStep(float x, float target, float dt) {
    // The clamp keeps a long frame from overshooting: from 0 to 100, a dt of 0.016 moves to 16,
    // and a dt of 0.1 or more lands on 100.
    const float next = x + (target - x) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
    // Each step covers only a share of the remaining distance, so without this snap the content
    // would creep towards the target instead of settling on it.
    return std::fabs(next - target) < 1.0f ? target : next;
}

PageOffers PageAllows(size_t itemCount, bool firstIsChest, bool firstIsRewarded) {
    const bool sold = itemCount > 0 && !firstIsChest && !firstIsRewarded;
    return {sold, sold};
}

PageOffers UnlockButtons(PageOffers page, int unowned) {
    return {page.gem && unowned > 0, page.rewarded && unowned > 0};
}

int DrawUnlockPick(const std::vector<bool>& owned, int previous, eng::Random& random) {
    std::vector<int> candidates;
    for (size_t i = 0; i < owned.size(); ++i)
        if (!owned[i]) candidates.push_back(int(i));
    if (candidates.empty()) return -1;
    // Returning before the erase lets a lone candidate repeat, and guarantees that at least one of
    // two or more candidates survives it. With items 1 and 2 unowned and previous 1, only 2 is
    // left to draw.
    if (candidates.size() == 1) return candidates.front();
    // Drawing among every item until an unowned one other than the last comes up is this
    // draw among those candidates.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), previous), candidates.end());
    return candidates[size_t(random.Range(0, int(candidates.size())))];
}

PreviewPart InitialPreviewPart(SetupType setup) {
    switch (setup) {
    case SetupType::Fridge:
        return PreviewPart::Fridge;
    case SetupType::MakeUp:
        return PreviewPart::MakeUpDesk;
    case SetupType::Bathroom:
        return PreviewPart::BathRoomDesk;
    case SetupType::Closet:
        return PreviewPart::Closet;
    default:
        return PreviewPart::None;
    }
}

PreviewStep PreviewForCategory(PreviewPart current, ShopCategory category) {
    // A setup without a preview has nothing to change.
    if (current == PreviewPart::None) return {};
    auto changeUnlessCurrent = [current](PreviewPart p) {
        return current == p ? PreviewStep{PreviewStep::Nothing, current, PreviewPart::None}
                            : PreviewStep{PreviewStep::ChangePart, p, p};
    };
    switch (category) {
    case ShopCategory::Fridges:
        if (current == PreviewPart::Fridge || current == PreviewPart::Magnet)
            return {PreviewStep::MoveCamera, current, PreviewPart::Fridge};
        return {PreviewStep::ChangePart, PreviewPart::Fridge, PreviewPart::Fridge};
    case ShopCategory::Magnets:
        if (current == PreviewPart::Fridge || current == PreviewPart::Magnet)
            return {PreviewStep::MoveCamera, current, PreviewPart::Magnet};
        // The magnets are shown on the fridge, so the fridge becomes the part while the camera
        // takes the magnet target. Choosing Fridges afterwards then only moves the camera.
        return {PreviewStep::ChangePart, PreviewPart::Fridge, PreviewPart::Magnet};
    case ShopCategory::Boxes:
    case ShopCategory::MakeUpBox:
    case ShopCategory::BathRoomBox:
    case ShopCategory::ClosetBox:
        return changeUnlessCurrent(PreviewPart::Box);
    case ShopCategory::Baskets:
    case ShopCategory::MakeUpBasket:
    case ShopCategory::BathRoomBasket:
    case ShopCategory::ClosetBasket:
        return changeUnlessCurrent(PreviewPart::Basket);
    case ShopCategory::MakeUpDesk:
        return changeUnlessCurrent(PreviewPart::MakeUpDesk);
    case ShopCategory::BathRoomDesk:
        return changeUnlessCurrent(PreviewPart::BathRoomDesk);
    case ShopCategory::ClosetSkin:
        return changeUnlessCurrent(PreviewPart::Closet);
    }
    return {};
}

int BackdropColorIndex(std::string_view tabName) {
    // The 1 is looked for first, so a name holding both digits, such as Tab21, gives 0.
    if (tabName.find('1') != std::string_view::npos) return 0;
    if (tabName.find('2') != std::string_view::npos) return 1;
    return 2;
}

} // namespace game
