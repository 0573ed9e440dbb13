/*
 * Picks what follows a won level and carries the choice out in two separate phases. ReadInputs
 * gathers the state of the level system, the remote values and the seams into plain inputs,
 * DecideNextStep tests the candidates in a fixed priority and returns one route, and Run executes
 * it. When the chosen screen refuses to open, Run falls back to loading the next level, so a
 * refusal does not end the flow.
 */
#include "game/meta/level_end_next_step.h"

#include <algorithm>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/grocery_shop_seam.h"
#include "game/framework/game_state_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/meta/level_offer_seam.h"
#include "game/meta/seasonal_event_seam.h"
#include "game/social/painter_seam.h"

namespace game {

namespace {

// The number is compared exactly and has already been advanced by the win, so TimedPanel's 7 is
// reached by winning level 6. Each Roulette number is one below its TimedPanel counterpart, so the
// two deciders do not offer at the same number.
bool IsOfferLevel(NextStepDecider decider, int h) {
    static constexpr int kTimed[] = {7, 12, 17, 27, 32};
    static constexpr int kRoulette[] = {6, 11, 16, 26, 31};
    if (decider == NextStepDecider::TimedPanel) return std::ranges::find(kTimed, h) != std::end(kTimed);
    if (decider == NextStepDecider::Roulette) return std::ranges::find(kRoulette, h) != std::end(kRoulette);
    return false;
}

void HideWonWindow() {
    Seams::Get<IStateScreens>().Hide(StateScreen::GameWon);
}

} // namespace

std::optional<OfferPopupType> OfferTypeFor(LevelType type) {
    switch (type) {
    case LevelType::MakeUp1:
        return OfferPopupType::Makeup1;
    case LevelType::MakeUp2:
        return OfferPopupType::Makeup2;
    case LevelType::Bathroom1:
        return OfferPopupType::Bathroom1;
    case LevelType::Bathroom2:
        return OfferPopupType::Bathroom2;
    case LevelType::Closet1:
    case LevelType::Closet2:
    case LevelType::Closet3:
    case LevelType::Closet4:
        return OfferPopupType::Closet;
    default:
        return std::nullopt;
    }
}

NextStep DecideNextStep(NextStepDecider decider, const NextStepInputs& in) {
    const int h = in.highestLevelNumber;
    // Example: TimedPanel at 12 on a Closet3 level, with offers active and a non-fridge setup,
    // gives ShowLevelOffer with Closet. If an offer was already shown since the level load, the
    // same inputs go on to the grocery test.
    if (decider != NextStepDecider::LevelOffer && in.newSetupOffersActive &&
        in.setupType != SetupType::Fridge && in.setupType != SetupType::HalloweenFridge &&
        IsOfferLevel(decider, h) &&
        !(decider == NextStepDecider::TimedPanel && in.offerShownSinceLevelLoad)) {
        if (auto type = OfferTypeFor(in.levelType)) return {NextStepRoute::ShowLevelOffer, *type};
    }
    // The comparison is strict: with a start level of 2 the branch opens at 3. A CHALLENGE level
    // closes it for Roulette only.
    const bool groceryBranch =
        h > in.groceryShopStartLevel && !in.isBonusLevel && in.groceryAvailableInThisLevel &&
        !(decider == NextStepDecider::Roulette && in.gameLevelType == GameLevelType::CHALLENGE);
    if (groceryBranch) {
        // Both outcomes below return, so inside this branch the painter is not considered even
        // when it is active. An unset groceryOfferAvailable counts as no offer.
        if (in.seasonalEventDone) return {NextStepRoute::SeasonalCompletion};
        const bool offer = in.groceryOfferAvailable && in.groceryOfferAvailable();
        return {offer ? NextStepRoute::ShowGroceryShop : NextStepRoute::LoadNextLevel};
    }
    if (in.seasonalEventDone) return {NextStepRoute::SeasonalCompletion};
    if (in.painterActive && h == in.painterFirstLevelIndex) return {NextStepRoute::ShowPainter};
    return {NextStepRoute::LoadNextLevel};
}

NextStepInputs LevelEndNextStep::ReadInputs(bool offerShownSinceLevelLoad) {
    NextStepInputs in;
    in.offerShownSinceLevelLoad = offerShownSinceLevelLoad;
    // Either system may be absent; its inputs then keep the defaults declared in NextStepInputs.
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (levels) {
        in.highestLevelNumber = levels->highestLevelNumber;
        in.setupType = levels->CurrentSetupType();
        in.isBonusLevel = levels->IsCurrentLevelBonus();
        if (const auto& level = levels->currentLevel) {
            in.levelType = level->GetLevelType();
            if (const auto* data = dynamic_cast<const LevelData*>(level.get()))
                in.gameLevelType = data->gameLevelType;
        }
        // Done means the Halloween level number has reached the number of Halloween levels: with
        // 10 levels, from 10 on. Outside Halloween this stays false.
        in.seasonalEventDone = Features::IsInHalloween() &&
                               levels->HalloweenLevelNumber() >= int(levels->HalloweenLevels().size());
    }
    in.newSetupOffersActive = ConfigVars::Instance().IsNewSetupOffersActive();
    if (remote) {
        in.groceryShopStartLevel = remote->GroceryShopStartLevel;
        if (const auto& painter = remote->PainterValues) {
            in.painterActive = painter->IsActive;
            in.painterFirstLevelIndex = painter->FirstLevelIndex;
        }
    }
    in.groceryAvailableInThisLevel = Seams::Get<IGroceryShop>().isGroceryAvailableInThisLevel();
    // Stored as a question rather than an answer, because asking can change the grocery list. It
    // captures nothing and looks the seam up when called.
    in.groceryOfferAvailable = [] { return Seams::Get<IGroceryShop>().isGroceryOfferAvailable(); };
    return in;
}

void LevelEndNextStep::LoadNextLevel() {
    if (auto* levels = Tovan::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
}

void LevelEndNextStep::Run(const NextStep& step) {
    switch (step.route) {
    case NextStepRoute::ShowLevelOffer:
        // The won window is hidden only after the screen has accepted. On false the break leads to
        // LoadNextLevel below.
        if (Seams::Get<ILevelOffers>().ShowLevelOffer(step.offerType)) {
            HideWonWindow();
            return;
        }
        break;
    case NextStepRoute::ShowGroceryShop:
        if (Seams::Get<IGroceryShop>().ShowGroceryShop()) {
            HideWonWindow();
            return;
        }
        break;
    case NextStepRoute::SeasonalCompletion:
        if (Seams::Get<ISeasonalEvent>().SeasonalCompletion()) {
            HideWonWindow();
            return;
        }
        break;
    case NextStepRoute::ShowPainter:
        // The painter receives LoadNextLevel as its continuation, so returning here avoids loading
        // twice. Unlike the other routes, this one does not hide the won window.
        if (Seams::Get<IPainter>().ShowPainter([] { LoadNextLevel(); })) return;
        break;
    case NextStepRoute::LoadNextLevel:
        break;
    }
    LoadNextLevel();
}

} // namespace game
