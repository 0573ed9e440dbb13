/*
 * Fills the two level-progress displays from the level system and the remote configuration. For
 * the bar, LevelSegmentPanel::Initialize gathers the facts once and hands them to the cell row,
 * which draws its cells from the pool, and to the picture pair. For the zoning panel,
 * ZoningManager reacts to each level load, switches the panel's object on or off and passes the
 * level number down to its boxes. Visibility has two layers: the game object's active state
 * follows level and configuration, while the canvas alpha drops to 0 when play starts and has to
 * be raised again for the next level.
 */
#include "game/ui/level_segments.h"

#include <algorithm>

#include "game/config/remote_configuration_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// Null when no level system is registered; callers check and fall back to default numbers.
LevelSystem* Levels() {
    return Tovan::FindRegistered<LevelSystem>();
}

void SetAlpha(const eng::Handle<eng::ui::CanvasGroup>& group, float alpha) {
    if (eng::ui::CanvasGroup* g = group.get()) g->SetAlpha(alpha);
}

} // namespace

// ---------------------------------------------------------------- cells

void UnitLevelSegment::KillPulse() {
    // The pulse repeats until it is killed, so it must end before the cell goes back to the pool.
    // Killing it can leave the cell between scale 1 and 1.2, hence the reset below.
    if (sequence.IsActive()) sequence.Kill();
    sequence = {};
    transform()->SetLocalScale(eng::Vec3::One());
}

// Sets every visual property anew, because a pooled cell may still carry the look of its last use.
// The old pulse is killed first, so two sequences never drive the same scale.
void UnitLevelSegment::SetVisual(UnitLevelType type, int count, bool seasonal) {
    type_ = type;
    KillPulse();
    const bool current = type == UnitLevelType::CurrentLevel;
    if (auto* image = GetComponent<eng::ui::Image>()) {
        image->SetSprite(current ? currentLevelSprite : unitLevelSprite);
        switch (type) {
        case UnitLevelType::CurrentLevel:
            image->SetColor(seasonal ? halloweenCurrentLevelColor : currentLevelColor);
            break;
        case UnitLevelType::PassedLevel:
            image->SetColor(seasonal ? halloweenPassedLevelColor : passedLevelColor);
            break;
        case UnitLevelType::FutureLevel:
            image->SetColor(seasonal ? halloweenFutureLevelColor : futureLevelColor);
            break;
        }
    }
    // Only a count of exactly five takes the "Five" sizes; any other count uses the "Ten" sizes.
    const bool five = count == 5;
    if (eng::ui::RectTransform* rt = eng::ui::GetRect(this))
        rt->SetSizeDelta(current ? (five ? currentLevelSizeFive : currentLevelSizeTen)
                                 : (five ? unitLevelSizeFive : unitLevelSizeTen));
    if (!current) return;
    sequence = eng::tween::NewSequence()
                   .Append(eng::tween::Scale(transform(), 1.2f, 0.5f))
                   .Append(eng::tween::Scale(transform(), 1.0f, 0.5f))
                   .SetLoops(-1)
                   .SetId(this);
}

// Stops each pulse before despawning, and skips handles whose cell is gone. Clearing the list
// makes a second call harmless and keeps this row from touching cells the pool has handed out
// again.
void UnitLevelSegmentsHandler::DeInitialize() {
    eng::PoolManager& pool = eng::PoolManager::Instance();
    for (const eng::Handle<UnitLevelSegment>& h : spawnedUnitLevelSegments)
        if (UnitLevelSegment* cell = h.get()) {
            cell->KillPulse();
            pool.Despawn(cell->gameObject());
        }
    spawnedUnitLevelSegments.clear();
}

// An inactive call returns before the clean-up, so the existing cells stay. An active call without
// a prefab or with a count of 0 has already returned the old cells and leaves the row empty.
void UnitLevelSegmentsHandler::Initialize(bool active, int count, int levelNumber, bool seasonal) {
    if (!active) return;
    DeInitialize();
    const UnitLevelSegment* prefab = unitLevelSegmentPrefab.get();
    if (!prefab || count <= 0) return;
    eng::PoolManager& pool = eng::PoolManager::Instance();
    float width = 0;
    for (int i = 0; i < count; ++i) {
        UnitLevelSegment* cell = pool.Spawn(prefab, transform());
        // A failed spawn leaves out that cell but still uses up its index, so the other cells keep
        // their own passed, current or future state.
        if (!cell) continue;
        cell->transform()->SetParent(transform(), false);
        cell->transform()->SetLocalScale(eng::Vec3::One());
        // Must come before the width is read below, since SetVisual sets the size that the row
        // adds up.
        cell->SetVisual(GetUnitLevelType(i, count, levelNumber), count, seasonal);
        spawnedUnitLevelSegments.emplace_back(cell);
        if (eng::ui::RectTransform* rt = eng::ui::GetRect(cell)) width += rt->sizeDelta().x;
    }
    // One row, centred on the handler; anchored z 0 so the cells sit on the canvas plane.
    width += spacing * float(std::max(0, int(spawnedUnitLevelSegments.size()) - 1));
    // x is the left edge of the next cell. With the default sizes, five cells with one current are
    // 4 * 40 + 56 = 216 wide, plus 4 gaps of 12 makes 264, so the row starts at -132. A first cell
    // 40 wide is then placed at -112, and the next edge is -80.
    float x = -width * 0.5f;
    for (const eng::Handle<UnitLevelSegment>& h : spawnedUnitLevelSegments)
        if (eng::ui::RectTransform* rt = eng::ui::GetRect(h.get())) {
            const float w = rt->sizeDelta().x;
            rt->SetAnchoredPosition3D(eng::Vec3(x + w * 0.5f, 0, 0));
            x += w + spacing;
        }
}

// Leaves out cells that no longer exist, so the result can be shorter than the number spawned.
std::vector<UnitLevelSegment*> UnitLevelSegmentsHandler::Cells() const {
    std::vector<UnitLevelSegment*> cells;
    for (const eng::Handle<UnitLevelSegment>& h : spawnedUnitLevelSegments)
        if (UnitLevelSegment* c = h.get()) cells.push_back(c);
    return cells;
}

// ---------------------------------------------------------------- pictures

const std::vector<std::string>& LevelSegmentsHandler::SpritesOf(SetupType setup) const {
    // Setups without a case of their own share the fridge list. The result refers to the member
    // itself, and WarnOnce relies on that address.
    switch (setup) {
    case SetupType::MakeUp:
        return makeUpSprites;
    case SetupType::Bathroom:
        return bathroomSprites;
    case SetupType::Closet:
        return closetSprites;
    case SetupType::ToolBox:
        return toolboxSprites;
    case SetupType::Laundry:
        return laundrySprites;
    case SetupType::Petroom:
        return m_PetroomSprites;
    case SetupType::Pantry:
        return pantrySprites;
    case SetupType::Toyroom:
        return toyroomSprites;
    case SetupType::New_Bathroom:
        return newBathroomSprites;
    case SetupType::Summer_House:
        return summerHouseSprites;
    case SetupType::New_MakeUp:
        return newMakeUpSprites;
    default:
        return fridgeSprites;
    }
}

// A list is recognised by its address, not its content, so callers must pass the member list and
// not a copy. Setups that share the fridge list also share its one warning.
void LevelSegmentsHandler::WarnOnce(const std::vector<std::string>& list, const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), &list) != warned_.end()) return;
    warned_.push_back(&list);
    eng::Log::WarningF("Level segments: the {0} picture list is too short; the bar keeps what it has", what);
}

std::string LevelSegmentsHandler::GetSegmentBySetupType(SetupType setup, bool isNextSetup,
                                                        const SegmentPictureFacts& facts) {
    const std::vector<std::string>& list = SpritesOf(setup);
    // With the closet off, level 16 on the left gives 15 / 15 = 1: entry 1 of a list of four, or
    // entry 0 of a list of one, as the index wraps.
    const int soFar =
        SegmentSoFarPlayed(facts.highestLevelNumber, ActiveSetupCount(facts.closetLevelsActive), isNextSetup);
    const int index = SegmentPictureIndex(soFar, int(list.size()));
    eng::Log::InfoF("{0} SO_FAR_PLAYED : {1} ; SPRITE_INDEX : {2}", SetupTypeName(setup), soFar, index);
    // Only an empty list gives a negative index. The empty string returned then makes Show leave
    // the image alone.
    if (index < 0) {
        WarnOnce(list, std::string(SetupTypeName(setup)));
        return {};
    }
    return list[size_t(index)];
}

void LevelSegmentsHandler::Show(eng::ui::Image* image, const std::string& sprite) {
    // An empty list keeps the picture there was.
    if (image && !sprite.empty()) image->SetSprite(sprite);
}

// In the seasonal mode the setups play no part: both pictures come from the one seasonal list, and
// the method returns before the setup lists are looked at.
void LevelSegmentsHandler::Initialize(const SegmentPictureFacts& facts) {
    if (facts.seasonal) {
        const int size = int(halloweenFridgeSprites.size());
        const SeasonalPictures p = SeasonalPictureIndices(facts.seasonalLevelNumber, size);
        // Warns when the list is empty or has no entry for the next block. With three pictures,
        // level 6 needs entry 2 and passes; level 11 needs entry 3, so it warns and both sides
        // show entry 2.
        if (p.left < 0 || (facts.seasonalLevelNumber - 1) / 5 + 1 >= size)
            WarnOnce(halloweenFridgeSprites, "seasonal");
        if (p.left >= 0) {
            Show(leftSegmentImage.get(), halloweenFridgeSprites[size_t(p.left)]);
            Show(rightSegmentImage.get(), halloweenFridgeSprites[size_t(p.right)]);
        }
        return;
    }
    Show(leftSegmentImage.get(), GetSegmentBySetupType(facts.current, false, facts));
    Show(rightSegmentImage.get(), GetSegmentBySetupType(facts.next, true, facts));
}

// ---------------------------------------------------------------- bar

void LevelSegmentPanel::Awake() {
    // A group set in the editor wins; the lookup only fills a gap.
    if (!canvasGroup) canvasGroup = GetComponent<eng::ui::CanvasGroup>();
    FindParts();
}

// Also called from Initialize and DeInitialize, so these do not depend on Awake having run.
// Handles already set are kept.
void LevelSegmentPanel::FindParts() {
    if (!segments) segments = gameObject()->GetComponentInChildren<LevelSegmentsHandler>(true);
    if (!units) units = gameObject()->GetComponentInChildren<UnitLevelSegmentsHandler>(true);
}

void LevelSegmentPanel::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LevelSegmentPanel::OnGamePlaying);
}

// Only the alpha changes: the object stays active and registered, and the cells stay in place
// until the next Initialize or DeInitialize.
void LevelSegmentPanel::OnGamePlaying(const GamePlayingEvent&) {
    SetAlpha(canvasGroup, 0);
}

void LevelSegmentPanel::Initialize(bool isCurrentLevelBonusLevel) {
    LevelSystem* levels = Levels();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // A challenge level stops here, with the cells, the pictures and the active state left as they
    // were.
    if (level && level->gameLevelType == GameLevelType::CHALLENGE) {
        SetAlpha(canvasGroup, 0);
        return;
    }
    // Undoes the 0 left by an earlier play start or challenge level.
    SetAlpha(canvasGroup, 1);
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const LevelSegmentValues* values = remote ? remote->LevelSegmentValues.get() : nullptr;
    // values may point to this local, so it has to live as long as that pointer is used.
    const LevelSegmentValues fallback(true, 5);
    if (!values) values = &fallback;
    const bool active = values->IsActive && !isCurrentLevelBonusLevel;
    gameObject()->SetActive(active);
    FindParts();
    // Without a level system the struct's defaults stand, so the bar shows level 1.
    SegmentPictureFacts facts;
    facts.seasonal = Features::IsInHalloween();
    if (levels) {
        facts.highestLevelNumber = levels->highestLevelNumber;
        facts.seasonalLevelNumber = levels->HalloweenLevelNumber();
        facts.closetLevelsActive = levels->isClosetLevelsActive;
        facts.current = levels->CurrentSetupType();
        facts.next = levels->GetNextSegmentSetupType();
    }
    // The seasonal mode counts its own levels, so the cells have to follow that number and not the
    // highest level.
    const int n = facts.seasonal ? facts.seasonalLevelNumber : facts.highestLevelNumber;
    // On an inactive bar this call does nothing, while the pictures below are still set.
    if (UnitLevelSegmentsHandler* u = units.get())
        u->Initialize(active, values->NumberOfUnitLevels, n, facts.seasonal);
    if (LevelSegmentsHandler* s = segments.get()) s->Initialize(facts);
}

void LevelSegmentPanel::DeInitialize() {
    FindParts();
    if (UnitLevelSegmentsHandler* u = units.get()) u->DeInitialize();
}

// ---------------------------------------------------------------- zoning

void ZoningLevel::SetLevel(int levelId, bool isActive) {
    levelId_ = levelId;
    lit_ = isActive;
    const eng::Color white = eng::Color::White();
    // Lit boxes have white text on the box colour, unlit ones black text on white, so the number
    // stays readable in both states.
    if (eng::ui::Text* t = levelText.get()) {
        t->SetText(std::to_string(levelId));
        t->SetColor(isActive ? white : eng::Color(0, 0, 0, 1));
    }
    if (eng::ui::Image* b = background.get()) b->SetColor(isActive ? color : white);
    if (eng::ui::Image* t = tube.get()) t->SetColor(isActive ? color : white);
}

// A handle field added to the panel has to be remapped here too, the box list entry by entry.
void ZoningPanel::OnCloned(const eng::CloneMap& map) {
    canvasGroup = map.Remap(canvasGroup);
    currentZoneImage = map.Remap(currentZoneImage);
    nextZoneImage = map.Remap(nextZoneImage);
    for (eng::Handle<ZoningLevel>& h : zoningLevels)
        h = map.Remap(h);
}

void ZoningPanel::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<eng::ui::CanvasGroup>();
}

void ZoningPanel::OnEnable() {
    handlers_ +=
        EventManager::RegisterHandler<GamePlayingEvent>(this, [this](const GamePlayingEvent&) { Hide(); });
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [](const LevelLoadedEvent&) {});
}

void ZoningPanel::Show() {
    SetAlpha(canvasGroup, 1);
}

void ZoningPanel::Hide() {
    SetAlpha(canvasGroup, 0);
}

// Fills in numbers and pictures but leaves the alpha alone; a caller that wants the panel seen
// calls Show as well, as SetZoning does.
void ZoningPanel::SetValues(int highestLevelNumber) {
    const std::vector<ZoningData>& zones = zoningDataList.zoningDatas;
    // Level 12 gives first 11 and lit 2: the boxes read 11 to 15, with 11 and 12 lit.
    view_ = DecideZoning(highestLevelNumber, int(zones.size()));
    // The boxes are the panel's children, in order, when the editor named none.
    if (zoningLevels.empty())
        for (ZoningLevel* box : GetComponentsInChildren<ZoningLevel>(true))
            zoningLevels.emplace_back(box);
    for (size_t i = 0; i < zoningLevels.size(); ++i)
        if (ZoningLevel* box = zoningLevels[i].get()) box->SetLevel(view_.first + int(i), int(i) < view_.lit);
    // Zone and next zone are both -1 when there are no records, so this one test guards both
    // lookups below. The boxes are already up to date by now.
    if (view_.zone < 0) {
        // No zone records: the pictures stay as they are.
        if (!warnedEmpty_) eng::Log::Warning("Zoning: no zone records; the zone pictures are kept");
        warnedEmpty_ = true;
        return;
    }
    if (eng::ui::Image* i = currentZoneImage.get()) i->SetSprite(zones[size_t(view_.zone)].sprite);
    if (eng::ui::Image* i = nextZoneImage.get()) i->SetSprite(zones[size_t(view_.nextZone)].sprite);
}

// Searches only while the handle is empty, then keeps what it found. It can still return null,
// which both callers check.
ZoningPanel* ZoningManager::Panel() {
    if (!zoningCanvas) zoningCanvas = gameObject()->engine().FindObjectOfType<ZoningPanel>(true);
    return zoningCanvas.get();
}

// Sets the state before any level has loaded; without a remote configuration the panel is off.
void ZoningManager::Start() {
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (ZoningPanel* panel = Panel()) panel->gameObject()->SetActive(remote && remote->Zoning);
}

void ZoningManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ZoningManager::OnLevelLoaded);
}

void ZoningManager::OnLevelLoaded(const LevelLoadedEvent& e) {
    const ILevel* level = e.LevelData.get();
    ZoningPanel* panel = Panel();
    if (!panel) return;
    // A make-up level hides the panel whatever the configuration says, so this comes before the
    // remote lookup.
    if (level && level->GetSetupType() == SetupType::MakeUp) {
        panel->gameObject()->SetActive(false);
        return;
    }
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const bool zoning = remote && remote->Zoning;
    // The cast of a null level gives null, so a load without level data counts as an ordinary
    // level.
    const bool bonus = dynamic_cast<const BonusLevelData*>(level) != nullptr;
    if (zoning && !bonus) {
        panel->gameObject()->SetActive(true);
        LevelSystem* levels = Levels();
        // The level system's number comes first; the one carried by the event serves when no
        // system is registered.
        panel->SetValues(levels ? levels->highestLevelNumber : e.HighestLevelNumber);
        // Needed even if the object was active already, because the last play start left its alpha
        // at 0.
        panel->Show();
    } else if (zoning != bonus) {
        panel->gameObject()->SetActive(false);
    }
}

} // namespace game
