/*
 * Shows the result of a won level and leads on to the claim. AppearProgress fills in the texts,
 * stars and room picture in one go, waits, and starts the capsule token's routine if one was
 * earned; OnAppearingComplete then brings up either the roulette or the timed panel. The token's
 * path runs from CheckGashaTokenCondition through ShowGashaToken to EarnGashaToken, which saves
 * the new count. Parts are looked up once by template path, and each may be missing.
 */
#include "game/ui/game_won_window.h"

#include <cmath>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/levels/star_system.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/meta/reward_timed_panel.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

constexpr float kClaimPanelAppearTime = 0.3f;
constexpr float kFillSeconds = 1.5f;
constexpr float kBeforeTokenSeconds = 1.2f;
constexpr int kRankTitleFontSize = 115;
constexpr float kRankTitleY = 200;

void SizeTo(eng::ui::Image* img, eng::Vec2 size) {
    if (img) img->SetNativeSize(size);
}

// The sprite's own size times k; left as it is when the sprite is unknown.
void NativeTimes(eng::ui::Image* img, const std::string& sprite, float k) {
    if (!img) return;
    if (auto info = eng::ui::SpriteTable::Find(sprite)) img->SetNativeSize(info->size * k);
}

} // namespace

GameWonWindow::GameWonWindow() {
    // The types with an empty size are drawn at their sprites' native size in SetWindowType; the
    // others are fitted to the size given here.
    fillArt = {
        {SetupType::Fridge, {"WonFill_Fridge", "WonOutline_Fridge", {360, 560}}},
        {SetupType::MakeUp, {"WonFill_MakeUp", "WonOutline_MakeUp", {}}},
        {SetupType::Bathroom, {"WonFill_Bathroom", "WonOutline_Bathroom", {}}},
        {SetupType::Closet, {"WonFill_Closet", "WonFill_Closet", {}}},
        {SetupType::ToolBox, {"WonFill_ToolBox", "WonOutline_ToolBox", {560, 380}}},
        {SetupType::Laundry, {"WonFill_Laundry", "WonOutline_Laundry", {440, 480}}},
        {SetupType::Petroom, {"WonFill_Petroom", "WonOutline_Petroom", {480, 420}}},
        {SetupType::Pantry, {"WonFill_Pantry", "WonOutline_Pantry", {400, 560}}},
        {SetupType::Toyroom, {"WonFill_Toyroom", "WonOutline_Toyroom", {500, 440}}},
        {SetupType::New_Bathroom, {"WonFill_NewBathroom", "WonOutline_NewBathroom", {420, 520}}},
        {SetupType::Summer_House, {"WonFill_SummerHouse", "WonOutline_SummerHouse", {520, 460}}},
        {SetupType::New_MakeUp, {"WonFill_NewMakeUp", "WonOutline_NewMakeUp", {400, 480}}},
    };
}

// Only editor values are copied. The part handles and partsFound_ are left out, so a clone looks
// up the parts under its own root and not those of its source.
GameWonWindow::GameWonWindow(const GameWonWindow& o)
    : IWindow(o), FadingWindow(o), fillArt(o.fillArt), m_GashaponConfiguration(o.m_GashaponConfiguration),
      m_GashaTokenSkeletonAnimationName(o.m_GashaTokenSkeletonAnimationName) {}

void GameWonWindow::Initialize() {
    m_GashaponConfiguration = GashaponConfiguration::Load();
    FindParts();
}

void GameWonWindow::FindParts() {
    // Called from several entry points, so it works whichever comes first. The flag is set even
    // when parts are missing; these stay null and are not searched for again.
    if (partsFound_) return;
    partsFound_ = true;
    const eng::Transform* root = transform();
    percentageText_.Reset(UiTemplates::Part<eng::ui::Text>(root, "Content/Fill/PercentageText"));
    currencyText_.Reset(UiTemplates::Part<eng::ui::Text>(root, "Content/CoinsText"));
    levelCompletedText_.Reset(UiTemplates::Part<eng::ui::Text>(root, "Content/Title"));
    stars_.clear();
    // A missing slot is skipped, so stars_ may hold fewer than three entries.
    for (int i = 1; i <= 3; ++i)
        if (eng::Transform* t = root->Find(eng::Format("Content/StarRow/Slot{0}/Star", i)))
            stars_.emplace_back(t->gameObject());
    fillImage_.Reset(UiTemplates::Part<eng::ui::Image>(root, "Content/Fill/Image"));
    if (auto* fill = fillImage_.get()) {
        // The room fills from the floor up.
        fill->SetType(eng::ui::Image::Type::Filled);
        fill->SetFillMethod(eng::ui::Image::FillMethod::Vertical);
        fill->SetFillOrigin(int(eng::ui::Image::OriginVertical::Bottom));
    }
    fillBackground_.Reset(UiTemplates::Part<eng::ui::Image>(root, "Content/Fill/Background"));
    fillOutline_.Reset(UiTemplates::Part<eng::ui::Image>(root, "Content/Fill/Outline"));
    timedPanel_.Reset(UiTemplates::Part<RewardTimedPanel>(root, "RewardTimedPanel"));
    roulettePanel_.Reset(UiTemplates::Part<RewardRoluettePanel>(root, "RewardRoluettePanel"));
    if (eng::Transform* t = root->Find("GashaToken")) gashaToken_.Reset(eng::ui::GetRect(t->gameObject()));
    gashaTokenAnimation_.Reset(UiTemplates::Part<eng::SkeletonAnimation>(root, "GashaTokenAnimation"));
    if (auto* title = levelCompletedText_.get()) {
        // Taken before TitleFor can change the title, which needs the template's values to undo
        // the ranking layout.
        titleFontSize_ = title->fontSize();
        if (auto* rt = title->rectTransform()) titlePosition_ = rt->anchoredPosition();
    }
}

RewardTimedPanel* GameWonWindow::timedPanel() {
    FindParts();
    return timedPanel_.get();
}

// Finds the row from the first star by going two parents up, from star to slot to row. Null when
// no star was found.
eng::GameObject* GameWonWindow::starRow() const {
    if (stars_.empty() || !stars_[0]) return nullptr;
    eng::Transform* slot = stars_[0]->transform()->parent();
    eng::Transform* row = slot ? slot->parent() : nullptr;
    return row ? row->gameObject() : nullptr;
}

const GameWonWindow::FillArt& GameWonWindow::ArtFor(SetupType type) const {
    // Static, because a reference to it is returned; an unknown type gets empty sprite names and a
    // zero size.
    static const FillArt kNone;
    auto it = fillArt.find(type);
    return it != fillArt.end() ? it->second : kNone;
}

void GameWonWindow::SetWindowType(SetupType type) {
    FindParts();
    // The order matters below: 0 is the fill and 1 the background, which share a sprite, and 2 is
    // the outline.
    eng::ui::Image* images[] = {fillImage_.get(), fillBackground_.get(), fillOutline_.get()};
    const FillArt& art = ArtFor(type);
    auto setSprites = [&](const std::string& fill, const std::string& outline) {
        for (int i = 0; i < 3; ++i)
            if (images[i]) images[i]->SetSprite(i < 2 ? fill : outline);
    };
    auto native = [&] {
        for (auto* img : images)
            if (img) img->SetNativeSize();
    };
    switch (type) {
    case SetupType::MakeUp:
    case SetupType::Closet:
        setSprites(art.fill, art.outline);
        native();
        break;
    case SetupType::Bathroom:
        setSprites(art.fill, art.outline);
        native();
        // Replaces the native size just set where the sprite is in the table: 100 x 200 becomes
        // 250 x 500. An unknown sprite keeps the native size.
        NativeTimes(images[0], art.fill, 2.5f);
        NativeTimes(images[1], art.fill, 2.5f);
        NativeTimes(images[2], art.outline, 2.5f);
        break;
    case SetupType::ToolBox:
        setSprites(art.fill, art.outline);
        // Here the table's size is the outline's and the fill is the smaller one: 560 x 380 gives
        // a fill of 537.6 x 364.8.
        SizeTo(images[2], art.size);
        SizeTo(images[0], art.size * 0.96f);
        SizeTo(images[1], art.size * 0.96f);
        break;
    case SetupType::Laundry:
    case SetupType::Petroom:
    case SetupType::Pantry:
    case SetupType::Toyroom:
    case SetupType::New_Bathroom:
    case SetupType::Summer_House:
    case SetupType::New_MakeUp:
        setSprites(art.fill, art.outline);
        // Here the table's size is the fill's and the outline goes around it: Laundry's 440 x 480
        // gives an outline of 457.6 x 499.2.
        SizeTo(images[0], art.size);
        SizeTo(images[1], art.size);
        SizeTo(images[2], art.size * 1.04f);
        break;
    default: {
        // Fridge has no case of its own and comes through here, as does any type not listed above.
        const FillArt& fridge = ArtFor(SetupType::Fridge);
        setSprites(fridge.fill, fridge.outline);
        for (auto* img : images)
            SizeTo(img, fridge.size);
        break;
    }
    }
}

// Returns the title and also lays it out. The highest level number has already moved on when the
// window shows, so the level just won is one less: h of 12 gives "Level 11 Completed". Halloween
// is tested first, so it wins over a bonus level and keeps the plain layout even with ranking on.
std::string GameWonWindow::TitleFor(int h, bool ranking) {
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    auto* title = levelCompletedText_.get();
    // Sets size and height in both directions, so a window shown again without ranking gets its
    // template layout back. The x position is left alone.
    auto rankLayout = [&](bool on) {
        if (!title) return;
        title->SetFontSize(on ? kRankTitleFontSize : titleFontSize_);
        if (auto* rt = title->rectTransform())
            rt->SetAnchoredPosition({rt->anchoredPosition().x, on ? kRankTitleY : titlePosition_.y});
    };
    if (Features::IsInHalloween()) {
        rankLayout(false);
        return eng::Format("Level {0} Completed", (levels ? levels->HalloweenLevelNumber() : 1) - 1);
    }
    if (levels && levels->IsCurrentLevelBonus()) {
        rankLayout(ranking);
        return "Bonus Level Completed";
    }
    rankLayout(ranking);
    if (ranking) return eng::Format("Level {0} \nCompleted", h - 1);
    return eng::Format("Level {0} Completed", h - 1);
}

// The start level is compared with the level just won: with a start of 10, h of 11 qualifies and h
// of 10 does not.
bool GameWonWindow::TokenConditionHolds(int h, bool perfect) const {
    const ConfigVars& vars = ConfigVars::Instance();
    return perfect && vars.isGashaponActive() && h - 1 >= vars.gashaponStartLevel();
}

eng::Routine GameWonWindow::AppearProgress() {
    FindParts();
    // Read only what the game has started; the window starts no system of its own.
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    auto* stars = Tovan::FindRegistered<StarSystem>();
    auto* passes = Tovan::FindRegistered<PassConditionSystem>();
    const ConfigVars& vars = ConfigVars::Instance();
    // Without a level system the window behaves as at level 1, and without a star system as at no
    // progress.
    const int h = levels ? levels->highestLevelNumber : 1;
    shownHighestLevel_ = h;
    const float p = stars ? stars->CurrentProgressInLevel() : 0.0f;
    const bool ranking = vars.isRankingSystemEnabled();

    if (eng::GameObject* row = starRow()) row->SetActive(!ranking);
    SetWindowType(levels ? levels->CurrentSetupType() : SetupType::Fridge);
    // Shown at once, in place of the base class's fade. There is no wait before the contents below
    // are set, so no frame shows them half filled.
    if (auto* g = CanvasGroup()) g->SetAlpha(1);

    if (auto* t = percentageText_.get())
        t->SetText(eng::Format("{0}%", eng::SaturatingCast<int>(std::floor(double(p) * 100.0))));
    const std::vector<int> conditions = passes ? passes->PassConditions() : std::vector<int>{};
    for (size_t i = 0; i < stars_.size(); ++i)
        if (eng::GameObject* star = stars_[i].get())
            star->SetActive(i < conditions.size() && p >= float(conditions[i]) * 0.01f);
    if (auto* t = levelCompletedText_.get()) t->SetText(TitleFor(h, ranking));

    if (auto* fill = fillImage_.get()) {
        // A fill still running from an earlier showing would fight the new one. This one lasts 1.5
        // s, longer than the wait below, so it is still moving when the appearing ends.
        eng::tween::Kill(fill);
        fill->SetFillAmount(0);
        eng::tween::FillAmount(fill, p, kFillSeconds).SetEase(eng::Ease::InOutSine);
    }
    const int earn = RewardTimedPanel::LevelEarn();
    if (auto* t = currencyText_.get())
        t->SetText(
            "Earned " +
            eng::FormatFixed(RewardTimedPanel::ClaimAmount(1, p, Constants::cashMultiplier(), earn), 0));

    claimCanvasShowDelay_ = 0;
    // Must come before a new token flight: the last one left the token under the counter, and
    // ShowGashaToken would otherwise record that place as its home.
    RestoreToken();
    const bool capsules = vars.isGashaponActive() && h - 1 >= vars.gashaponStartLevel();
    if (capsules) {
        // Holds the roulette back while the token plays; OnAppearingComplete passes it on. Without
        // full progress there is no token, and the delay stays 0. The counter is shown in both
        // cases.
        if (p == 1.0f) claimCanvasShowDelay_ = m_GashaponConfiguration.claimUIDelayTime;
        if (GashaTokenCounter* counter = Counter()) counter->OnSetVisibleGashaTokenPanel(true);
    }

    co_await eng::WaitSeconds(kBeforeTokenSeconds);
    // Started but not awaited, so the window finishes appearing a frame later while the token is
    // still on its way.
    if (TokenConditionHolds(h, p == 1.0f)) eng::StartRoutine(this, CheckGashaTokenCondition(0));
    co_await eng::NextFrame();
}

void GameWonWindow::OnAppearingComplete() {
    FadingWindow::OnAppearingComplete();
    // The panels keep the callbacks below, so these hold a handle and do nothing once the window
    // is gone.
    eng::Handle<GameWonWindow> self(this);
    // The roulette claims while the falling-multiplier bar is switched off; where the window
    // has no roulette the timed panel claims instead, so a won level always pays.
    RewardRoluettePanel* roulette = roulettePanel();
    if (roulette && !ConfigVars::Instance().IsCountdownRewardedActive()) {
        // The unused panel goes, so none of its buttons can take a tap meant for the roulette.
        if (RewardTimedPanel* timed = timedPanel()) timed->gameObject()->SetActive(false);
        const float delay = claimCanvasShowDelay_;
        roulette->Appear(kClaimPanelAppearTime, delay);
        roulette->SetOnCompletedCallback([self](bool rewarded) {
            if (auto* w = self.get()) w->OnRouletteRoutineCompleted(rewarded);
        });
        // The routine gets the same delay as the panel's appearance, so the two stay in step.
        eng::StartRoutine(roulette, roulette->StartRoulette(delay));
        // Returning here keeps the timed panel from appearing as well, so one level brings up one
        // claim panel.
        return;
    }
    if (RewardTimedPanel* panel = timedPanel()) {
        panel->Appear(kClaimPanelAppearTime);
        panel->SetOnCompletedCallback([self](bool rewarded) {
            if (auto* w = self.get()) w->OnTimedButtonRoutineCompleted(rewarded);
        });
    }
}

// The panel leaves whether or not the claim was rewarded; the roulette's callback does the same.
void GameWonWindow::OnTimedButtonRoutineCompleted(bool) {
    if (RewardTimedPanel* panel = timedPanel()) panel->Dissappear(0.3f);
}

void GameWonWindow::OnRouletteRoutineCompleted(bool) {
    if (RewardRoluettePanel* panel = roulettePanel()) panel->Dissappear(0.3f);
}

RewardRoluettePanel* GameWonWindow::roulettePanel() {
    FindParts();
    return roulettePanel_.get();
}

eng::Routine GameWonWindow::DisappearProgress() {
    // Goes in one frame; fadeOutSeconds has no effect on this window.
    if (auto* g = CanvasGroup()) g->SetAlpha(0);
    co_await eng::NextFrame();
}

void GameWonWindow::HideCanvas(float duration, eng::Ease ease) {
    if (auto* g = CanvasGroup()) {
        // Ends a fade still under way, so a hide followed by a quick show does not leave two
        // tweens pulling at the alpha. The new fade starts from wherever the old one stopped.
        eng::tween::Kill(g);
        eng::tween::Fade(g, 0, duration).SetEase(ease);
    }
}

void GameWonWindow::ShowCanvas(float duration, eng::Ease ease) {
    if (auto* g = CanvasGroup()) {
        eng::tween::Kill(g);
        eng::tween::Fade(g, 1, duration).SetEase(ease);
    }
}

GashaTokenCounter* GameWonWindow::Counter() {
    // Kept after the first search, and searched for again whenever the handle is empty, as when
    // the counter was destroyed.
    if (!counter_) counter_.Reset(gameObject()->engine().FindObjectOfType<GashaTokenCounter>());
    return counter_.get();
}

void GameWonWindow::RestoreToken() {
    eng::ui::RectTransform* token = gashaToken_.get();
    eng::Transform* parent = tokenParent_.get();
    // The parent is recorded only when a token flies, so before the first flight there is nothing
    // to restore.
    if (!token || !parent) return;
    token->SetParent(parent, false);
    token->SetAnchoredPosition(tokenAnchoredPosition_);
    token->SetLocalScale(tokenScale_);
    token->SetLocalEulerAngles(tokenAngles_);
}

eng::Routine GameWonWindow::CheckGashaTokenCondition(float delay) {
    if (delay > 0) co_await eng::WaitSeconds(delay);
    if (eng::GameObject* row = starRow()) row->SetActive(false);
    if (eng::SkeletonAnimation* anim = gashaTokenAnimation_.get()) {
        anim->gameObject()->SetActive(true);
        // The previous run left the colour at zero alpha, so it is reset before playing.
        anim->SetColor(eng::Color::White());
        auto entry = anim->SetAnimation(0, m_GashaTokenSkeletonAnimationName, false);
        // With no animation entry the duration is 0 and the token follows almost at once.
        const float duration = entry ? entry->animationDuration() : 0.0f;
        co_await eng::WaitSeconds(duration);
        // Resolved again because the animation may have been destroyed during the wait. It turns
        // transparent now and is switched off 0.25 s later; the token does not wait for that.
        if ((anim = gashaTokenAnimation_.get())) {
            anim->SetColor({1, 1, 1, 0});
            anim->ClearTrack(0);
            eng::Handle<eng::SkeletonAnimation> hidden(anim);
            eng::DelayCall(0.25f, [hidden] {
                if (auto* a = hidden.get()) a->gameObject()->SetActive(false);
            });
        }
    }
    ShowGashaToken();
}

void GameWonWindow::ShowGashaToken() {
    eng::ui::RectTransform* token = gashaToken_.get();
    GashaTokenCounter* counter = Counter();
    eng::ui::RectTransform* target = counter ? counter->TokenImage() : nullptr;
    if (!token || !target) {
        // No counter to fly to: the token is paid all the same.
        EarnGashaToken();
        return;
    }
    token->gameObject()->SetActive(true);
    // Records parent, position, scale and angles before the move to the counter; RestoreToken uses
    // them at the next showing.
    tokenParent_.Reset(token->parent());
    tokenAnchoredPosition_ = token->anchoredPosition();
    tokenScale_ = token->localScale();
    tokenAngles_ = token->localEulerAngles();
    // Keeps the world position, so the token sets off from where it was seen; local zero is then
    // the centre of its flight's target.
    token->SetParent(target, true);
    eng::tween::LocalMove(token, eng::Vec3::Zero(), 0.5f).SetEase(eng::Ease::InBack);
    eng::Handle<GameWonWindow> self(this);
    // Both tweens last 0.5 s, so the end of this one also marks the landing. The token is paid
    // then, not at take-off.
    eng::tween::Scale(token, target->localScale(), 0.5f).SetEase(eng::Ease::InBack).OnComplete([self] {
        GameWonWindow* w = self.get();
        if (!w) return;
        if (auto* t = w->gashaToken_.get()) t->gameObject()->SetActive(false);
        w->EarnGashaToken();
    });
}

void GameWonWindow::EarnGashaToken() {
    const GashaponConfiguration& c = m_GashaponConfiguration;
    auto& prefs = eng::Preferences::Instance();
    // A missing preference counts as the default: with a default of 0 the first token saves 1.
    const int count = prefs.GetInt(c.tokenPreferenceKey, c.tokenDefault) + 1;
    prefs.SetInt(c.tokenPreferenceKey, count);
    // Arms the forced landing only while its preference still has the default value, so a value
    // set elsewhere is not overwritten.
    if (ConfigVars::Instance().isGashaponForceLandEnable() &&
        prefs.GetInt(c.forceLandPreferenceKey, c.forceLandDefault) == c.forceLandDefault)
        prefs.SetInt(c.forceLandPreferenceKey, c.forceLandTrigger);
    // Told after the count is saved, so a counter that reads the preference finds the new amount.
    if (GashaTokenCounter* counter = Counter()) {
        counter->OnCheckGashaTokenAmount();
        counter->PlayMachineSound(0);
    }
    eng::services::AnalyticsService::GetInstance().Event(
        "token_claimed", shownHighestLevel_ - 1,
        eng::services::AnalyticsParams().Add("total_token_amount", count));
}

} // namespace game
