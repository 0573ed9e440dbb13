#pragma once
// What follows the coin claim of a won level: the room-setup offer, the grocery shop, the
// seasonal completion, the magnet painter or, most often, the next level. The decision is
// taken when a claim panel is shown and run once the claim has paid.
//
//     NextStep step = DecideNextStep(NextStepDecider::TimedPanel, LevelEndNextStep::ReadInputs());
//     ... claim ...
//     LevelEndNextStep::Run(step);

#include <functional>
#include <optional>

#include "game/levels/level_data.h"
#include "game/meta/level_offer_seam.h"

namespace game {

enum class NextStepRoute { ShowLevelOffer, ShowGroceryShop, SeasonalCompletion, ShowPainter, LoadNextLevel };

// The three places that decide; they differ in the offer step and the grocery test.
enum class NextStepDecider { TimedPanel, Roulette, LevelOffer };

// The offer type of a level type; none for the types without an offer (fridge, tool box ...).
std::optional<OfferPopupType> OfferTypeFor(LevelType type);

// Everything the decision reads, taken from the systems at the moment of deciding.
struct NextStepInputs {
    int highestLevelNumber = 1; // already advanced by the win
    SetupType setupType = SetupType::Fridge;
    LevelType levelType = LevelType::Fridge1;
    bool isBonusLevel = false;
    GameLevelType gameLevelType = GameLevelType::STANDARD;
    bool newSetupOffersActive = false;
    // The timed panel offers a setup at most once between two level loads.
    bool offerShownSinceLevelLoad = false;
    int groceryShopStartLevel = 2;
    bool groceryAvailableInThisLevel = false;
    // Asked only in the grocery branch: asking may close a finished grocery list.
    std::function<bool()> groceryOfferAvailable;
    bool seasonalEventDone = false;
    bool painterActive = false;
    int painterFirstLevelIndex = 2;
};

struct NextStep {
    NextStepRoute route = NextStepRoute::LoadNextLevel;
    OfferPopupType offerType = OfferPopupType::Makeup1; // for ShowLevelOffer
};

// A level type without an offer type skips the offer step instead of ending with no route.
NextStep DecideNextStep(NextStepDecider decider, const NextStepInputs& in);

class LevelEndNextStep {
public:
    // From the level system, the remote values and the grocery shop's seam.
    static NextStepInputs ReadInputs(bool offerShownSinceLevelLoad = false);
    static void Run(const NextStep& step);
    static void LoadNextLevel();
};

} // namespace game
