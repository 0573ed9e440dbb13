#pragma once
// The skin shop's decisions as pure functions: when the HUD's shop button and its dots show,
// when the shop lands by itself, which category a button takes in a setup, how a paged
// menu moves, which unlock buttons a page allows, the random unlock's draw, and which
// preview part and camera target a category change brings. The components call these and
// only show and route.

#include <optional>
#include <string_view>
#include <vector>

#include "game/economy/shop_types.h"
#include "game/levels/level_data.h"
#include "platform/core/random.h"

namespace game {

struct SkinShop;
struct ShopLanding;

// ---- the HUD's shop button
struct ShopButtonInputs {
    SetupType setup = SetupType::Fridge;
    bool newTutorialActive = false;
    int highestLevel = 1;
    bool challengeLevel = false;
    bool shopExcluded = false; // the setup is left out of the shop
    bool inHalloween = false;
    bool skinShopEnabled = true;
    bool enabledInCloset = false;
};
bool ShopButtonVisible(const ShopButtonInputs& in);
// The static dot on the button, and whether the animated dot plays.
bool ShopDotShown(int highestLevel, double gold, bool skinShopEnabled);
bool ShopDotAnimates(double gold, bool shopEverShown);
inline constexpr double kShopDotCoins = 1000;

// The skin shop is on for a level of this setup.
bool SkinShopOnFor(SetupType setup, bool skinShopEnabled, bool enabledInCloset);

// ---- landing
// The shop opens by itself: landing on, a plain load, a new highest level `highest` (the
// previous load saw `previous`), on the landing levels, and only where the button shows.
bool ShopLands(bool landingActive, int firstLevel, int frequency, int repeatCount, bool inOnlyLoad,
               int previous, int highest, bool buttonVisible);
// The remainder of the game's every-N-levels tests: 0 leaves the distance, -1 gives 0.
int LevelRemainder(int distance, int divisor);

// ---- category buttons
struct CategoryButtonRoles {
    ShopCategory fridgeLevel = ShopCategory::Fridges;
    ShopCategory makeUpLevel = ShopCategory::MakeUpDesk;
    ShopCategory bathRoomLevel = ShopCategory::BathRoomDesk;
    ShopCategory closetLevel = ShopCategory::ClosetSkin;
};
// A button whose fridge-level role is the magnets has no place in the desk setups.
bool CategoryButtonVisible(const CategoryButtonRoles& roles, SetupType setup);
ShopCategory CategoryForSetup(const CategoryButtonRoles& roles, SetupType setup);

// ---- paging
// A page's left padding, and the content's x for page `index` (none for pages of other sizes).
int PageLeftPadding(float canvasWidth, float itemWidth);
std::optional<float> PageTargetX(size_t firstPageItems, float itemWidth, int index);
enum class DragOutcome { Next, Previous, Settle };
// A drag shorter than `maxSwipeTime` that moved sideways pages; anything else settles.
DragOutcome DecideDrag(float seconds, float startX, float endX, float maxSwipeTime = 0.5f);
// The nearest page to the view (the first of equal distances); -1 without pages.
int ClosestPage(const std::vector<float>& pageX, float viewX);
// The content's step towards its target this frame.
float SwipeStep(float x, float target, float dt);

// ---- unlock buttons
struct PageOffers {
    bool gem = false;      // the coin unlock
    bool rewarded = false; // the free-coin video
};
// What a page allows: nothing on an empty page, a chest page or a rewarded page.
PageOffers PageAllows(size_t itemCount, bool firstIsChest, bool firstIsRewarded);
// The buttons shown: the page allows it and something on it is not owned.
PageOffers UnlockButtons(PageOffers page, int unowned);
// One draw of the random unlock among `owned` (one flag per item): an unowned item other
// than `previous` where there is one, else the only unowned one; -1 when all are owned.
int DrawUnlockPick(const std::vector<bool>& owned, int previous, eng::Random& random);

// ---- preview
enum class PreviewPart { None, Fridge, Box, Basket, Magnet, MakeUpDesk, BathRoomDesk, Closet, Camera };
PreviewPart InitialPreviewPart(SetupType setup);
struct PreviewStep {
    enum Kind { Nothing, MoveCamera, ChangePart } kind = Nothing;
    PreviewPart part = PreviewPart::None;   // the part in front afterwards
    PreviewPart target = PreviewPart::None; // whose camera target
};
PreviewStep PreviewForCategory(PreviewPart current, ShopCategory category);
// 0, 1 or 2: the backdrop colour of a tab, by the digit in its name.
int BackdropColorIndex(std::string_view tabName);

} // namespace game
