#pragma once
// The level-complete screen: how full the room was (a fill picture in the room's shape, the
// percentage and up to three stars), the title with the level number and the coins earned;
// a perfect level may also fly a capsule-machine token to its counter. Once it has appeared
// it opens the claim panel, which pays and routes on: the roulette while the remote
// "is_dynamic_rewarded_bar_active" is off, else the falling-multiplier panel.
//
// Its parts are found by name below the window: "Content/Title", "Content/Fill/PercentageText",
// "Content/CoinsText", "Content/StarRow/Slot1/Star" (2, 3), "Content/Fill/Outline",
// "Content/Fill/Background", "Content/Fill/Image", "RewardTimedPanel", "RewardRoluettePanel",
// "GashaToken" and "GashaTokenAnimation".

#include <map>
#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "game/meta/gashapon_configuration.h"
#include "game/ui/fading_window.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/handle.h"
#include "platform/tween/ease.h"
#include "platform/ui/graphic.h"

namespace game {

class RewardTimedPanel;
class RewardRoluettePanel;
class GashaTokenCounter;

class GameWonWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GameWonWindow)

    // One room setup's fill picture; sizes are used as the setup's sizing rule says.
    struct FillArt {
        std::string fill;
        std::string outline;
        eng::Vec2 size;
    };

    GameWonWindow();
    // Editor values only; parts are found again in the copy.
    GameWonWindow(const GameWonWindow& o);

    // Fades the whole window out or back in (the rank pop-up covers it meanwhile).
    void HideCanvas(float duration, eng::Ease ease);
    void ShowCanvas(float duration, eng::Ease ease);

    // The claim panels' completion: the panel leaves in 0.3 s.
    void OnTimedButtonRoutineCompleted(bool rewarded);
    void OnRouletteRoutineCompleted(bool rewarded);

    // Sprites and sizes of the fill picture for a setup.
    void SetWindowType(SetupType type);

    RewardTimedPanel* timedPanel();
    RewardRoluettePanel* roulettePanel();
    float claimCanvasShowDelay() const { return claimCanvasShowDelay_; }
    eng::ui::Text* percentageText() { return percentageText_.get(); }
    eng::ui::Text* currencyText() { return currencyText_.get(); }
    eng::ui::Text* levelCompletedText() { return levelCompletedText_.get(); }
    eng::ui::Image* fillImage() { return fillImage_.get(); }
    eng::ui::Image* fillBackground() { return fillBackground_.get(); }
    eng::ui::Image* fillOutline() { return fillOutline_.get(); }
    const std::vector<eng::Handle<eng::GameObject>>& stars() const { return stars_; }
    eng::GameObject* starRow() const;

    // Editor values.
    std::map<SetupType, FillArt> fillArt;
    GashaponConfiguration m_GashaponConfiguration;
    std::string m_GashaTokenSkeletonAnimationName = "token_claim";

protected:
    eng::Routine AppearProgress() override;
    void OnAppearingComplete() override;
    eng::Routine DisappearProgress() override;
    void Initialize() override;

private:
    void FindParts();
    const FillArt& ArtFor(SetupType type) const;
    std::string TitleFor(int highestLevelNumber, bool ranking);
    bool TokenConditionHolds(int highestLevelNumber, bool perfect) const;
    void RestoreToken();
    eng::Routine CheckGashaTokenCondition(float delay);
    void ShowGashaToken();
    void EarnGashaToken();
    GashaTokenCounter* Counter();

    bool partsFound_ = false;
    eng::Handle<eng::ui::Text> percentageText_;
    eng::Handle<eng::ui::Text> currencyText_;
    eng::Handle<eng::ui::Text> levelCompletedText_;
    std::vector<eng::Handle<eng::GameObject>> stars_;
    eng::Handle<eng::ui::Image> fillImage_;
    eng::Handle<eng::ui::Image> fillBackground_;
    eng::Handle<eng::ui::Image> fillOutline_;
    eng::Handle<RewardTimedPanel> timedPanel_;
    eng::Handle<RewardRoluettePanel> roulettePanel_;
    eng::Handle<eng::ui::RectTransform> gashaToken_;
    eng::Handle<eng::SkeletonAnimation> gashaTokenAnimation_;
    eng::Handle<GashaTokenCounter> counter_;

    // The title's own layout, put back when the rank system is off.
    int titleFontSize_ = 0;
    eng::Vec2 titlePosition_;

    // Where the token sat before it flew.
    eng::Handle<eng::Transform> tokenParent_;
    eng::Vec2 tokenAnchoredPosition_;
    eng::Vec3 tokenScale_ = eng::Vec3::One();
    eng::Vec3 tokenAngles_;

    float claimCanvasShowDelay_ = 0;
    int shownHighestLevel_ = 0; // H of the current showing
};

} // namespace game
