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

namespace game {

enum class NextStepRoute { ShowLevelOffer, ShowGroceryShop, SeasonalCompletion, ShowPainter, LoadNextLevel };

// The three places that decide; they differ in the offer step and the grocery test.
enum class NextStepDecider { TimedPanel, Roulette, LevelOffer };

// The room setups the level offer asks about.
enum class OfferPopupType { Makeup1 = 0, Makeup2 = 1, Bathroom1 = 2, Bathroom2 = 3, Closet = 4 };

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

// Where the features that a route leads to plug in. Each answers whether it took the road on;
// a route whose feature is missing or declines loads the next level.
struct LevelEndRouteHooks {
    static inline std::function<bool(OfferPopupType)> showLevelOffer;
    static inline std::function<bool()> showGroceryShop;
    static inline std::function<bool()> seasonalCompletion;
    // Calls the argument once the painter has closed.
    static inline std::function<bool(std::function<void()> onClosed)> showPainter;
    // The grocery shop's two answers; without a shop it never follows a level.
    static inline std::function<bool()> isGroceryAvailableInThisLevel;
    static inline std::function<bool()> isGroceryOfferAvailable;
};

class LevelEndNextStep {
public:
    // From the level system, the remote values and the hooks.
    static NextStepInputs ReadInputs(bool offerShownSinceLevelLoad = false);
    static void Run(const NextStep& step);
    static void LoadNextLevel();
};

} // namespace game
