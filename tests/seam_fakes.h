/*
 * Each fake derives from one game interface, names it as Seam, and keeps std::function members
 * that a test fills in. Provide<F>() registers the fake first, and the test sets its functions
 * afterwards through the returned reference. The overrides look at those members at each call, so
 * a function can be set or swapped midway through a test. An unset member is checked before use,
 * because calling an empty std::function throws. The functions run later than the line that sets
 * them, so whatever a lambda captures by reference must still be alive when the engine calls.
 */
#pragma once
// Stand-ins for the seams of features a test plays the part of: each answers through the
// functions a test sets, or as the do-nothing default where none is set. Provide<F>()
// hands one to the running engine and returns it.
//     auto& grid = tidyup_test::Provide<tidyup_test::FakeTouchGrid>();
//     grid.current = [&] { return box.grid; };

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/grocery_shop_seam.h"
#include "game/framework/feedback_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/level_progress_seam.h"
#include "game/levels/level_scene_seam.h"
#include "game/meta/chest_room_seam.h"
#include "game/meta/level_offer_seam.h"
#include "game/meta/ranking_seam.h"
#include "game/meta/timed_content_seam.h"
#include "game/meta/weight_challenge_seam.h"
#include "game/placement/touch_grid_seam.h"
#include "game/social/painter_seam.h"
#include "game/social/photo_offer_seam.h"
#include "game/ui/toast_seam.h"

namespace tidyup_test {

// The reference is taken before the move. Moving a unique_ptr hands over ownership but not the
// object's address, so the result stays usable for as long as game::Seams keeps the fake. F must
// be default-constructible and declare Seam as the interface it derives from.
template <class F> F& Provide() {
    auto fake = std::make_unique<F>();
    F& out = *fake;
    game::Seams::Provide<typename F::Seam>(std::move(fake));
    return out;
}

// The two functions are independent: SetCurrentGrid stores nothing, so a later CurrentGrid still
// returns what `current` gives. A test that needs the written grid read back must let both
// functions share a variable.
struct FakeTouchGrid : game::ITouchGrid {
    using Seam = game::ITouchGrid;
    std::function<game::BaseBoxGrid*()> current;
    std::function<void(game::BaseBoxGrid*)> set;
    game::BaseBoxGrid* CurrentGrid() const override { return current ? current() : nullptr; }
    void SetCurrentGrid(game::BaseBoxGrid* grid) override {
        if (set) set(grid);
    }
};

struct FakeToast : game::IToast {
    using Seam = game::IToast;
    std::function<void(const std::string&)> show;
    void ShowPanel(const std::string& text) override {
        if (show) show(text);
    }
};

struct FakeLevelScene : game::ILevelScene {
    using Seam = game::ILevelScene;
    std::function<game::ObjectGridDataContainer*(const std::string&)> findObject;
    game::ObjectGridDataContainer* FindObjectTemplate(const std::string& name) const override {
        return findObject ? findObject(name) : nullptr;
    }
};

struct FakeWeightChallenge : game::IWeightChallenge {
    using Seam = game::IWeightChallenge;
    std::function<void(game::BoxConroller*)> boxTaken;
    std::function<void(float)> weight;
    void OnChallengeBoxSetPosition(game::BoxConroller* box) override {
        if (boxTaken) boxTaken(box);
    }
    void OnWeightAmountTextUpdate(float kg) override {
        if (weight) weight(kg);
    }
};

// popupActive is a plain flag that the test flips itself; awarding points through SetRankingPoint
// leaves it unchanged.
struct FakeRanking : game::IRankingManager {
    using Seam = game::IRankingManager;
    bool popupActive = false;
    std::function<void(float, game::ObjectGridDataContainer*)> points;
    void SetRankingPoint(float p, game::ObjectGridDataContainer* o) override {
        if (points) points(p, o);
    }
    bool isRankPopupActive() const override { return popupActive; }
};

struct FakeCompletionEmoji : game::ICompletionEmoji {
    using Seam = game::ICompletionEmoji;
    std::function<void(const eng::Vec3&)> show;
    void ShowCompletionEmoji(const eng::Vec3& at) override {
        if (show) show(at);
    }
};

struct FakeChestRoom : game::IChestRoom {
    using Seam = game::IChestRoom;
    std::function<bool()> keyActive, enoughKeys, prizeOwned;
    std::function<void(float)> show;
    std::function<void()> showPrize;
    // The first operand asks whether a function is set and the second calls it, so an unset one
    // answers false without being called. The other yes/no queries here work the same way.
    bool isKeyActive() const override { return keyActive && keyActive(); }
    bool isEnoughKeyCollected() const override { return enoughKeys && enoughKeys(); }
    // Availability follows from `show`: setting that function also makes the room showable, and
    // there is no separate switch. The cast is needed because std::function converts to bool only
    // explicitly, which a plain return does not allow.
    bool CanShowChestRoom() const override { return static_cast<bool>(show); }
    void ShowChestRoom(float appear) override {
        if (show) show(appear);
    }
    bool bestPrizeOwned() const override { return prizeOwned && prizeOwned(); }
    void ShowBestPrizeInSkinShop() override {
        if (showPrize) showPrize();
    }
};

struct FakeTimedContent : game::ITimedContent {
    using Seam = game::ITimedContent;
    std::function<bool()> box, basket;
    bool timedBoxAvailable() const override { return box && box(); }
    bool timedBasketAvailable() const override { return basket && basket(); }
};

struct FakeGroceryShop : game::IGroceryShop {
    using Seam = game::IGroceryShop;
    std::function<bool()> show;
    std::function<std::vector<std::string>()> forced;
    std::function<void()> clearForced;
    std::function<void(const std::string&)> removeForced;
    bool ShowGroceryShop() override { return show && show(); }
    std::vector<std::string> GetForceShownObjects() override {
        // The empty vector is spelled out because a bare {} cannot be an operand of the
        // conditional operator. Clearing or removing forced objects does not change this list
        // unless the test's own functions do so.
        return forced ? forced() : std::vector<std::string>{};
    }
    void ClearForceShownObject() override {
        if (clearForced) clearForced();
    }
    void RemoveForceShownObject(const std::string& id) override {
        if (removeForced) removeForced(id);
    }
};

struct FakeLevelOffers : game::ILevelOffers {
    using Seam = game::ILevelOffers;
    std::function<bool(game::OfferPopupType)> show;
    bool ShowLevelOffer(game::OfferPopupType t) override { return show && show(t); }
};

struct FakePainter : game::IPainter {
    using Seam = game::IPainter;
    std::function<bool(std::function<void()>)> show;
    // The fake never runs onClosed itself. It moves the callback into `show`, which must call or
    // keep it if the test needs the painter to close. With `show` unset, the callback is dropped
    // uncalled and the answer is false.
    bool ShowPainter(std::function<void()> onClosed) override { return show && show(std::move(onClosed)); }
};

struct FakePhotoOffer : game::IPhotoOffer {
    using Seam = game::IPhotoOffer;
    std::function<void(game::SocialMediaUIManager&)> show;
    // `show` returns nothing, so it cannot refuse the popup: the answer is true whenever the
    // function is set, and false otherwise.
    bool ShowOfferPopup(game::SocialMediaUIManager& feed) override {
        if (!show) return false;
        show(feed);
        return true;
    }
};

struct FakeLevelProgress : game::ILevelProgress {
    using Seam = game::ILevelProgress;
    std::function<void()> openFirst;
    std::function<bool()> bonus;
    void OpenSessionFirstLevel() override {
        if (openFirst) openFirst();
    }
    bool IsCurrentLevelBonus() const override { return bonus && bonus(); }
};

} // namespace tidyup_test
