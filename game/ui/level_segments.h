#pragma once
// The two HUD panels that show where a level stands before the player starts it.
// - The level-segment bar (LevelSegmentPanel): when a level is built, a row of pooled unit
//   cells (passed, current, future; the current one pulses) between the picture of the
//   current setup and that of the next one. Transparent on a weight-challenge level, off on
//   a bonus level or when the remote record switches it off.
// - The zoning panel (ZoningPanel, driven by ZoningManager at each level load): the five
//   numbered boxes of the current block of five, lit up to the current level, and the
//   pictures of the current and the next zone.
// Both fade out at the player's first touch. The numbers come from level_segment_rules.h.

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/ui/level_segment_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/pool/pool.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace game {

struct GamePlayingEvent;
struct LevelLoadedEvent;
enum class SetupType;

// One cell of the bar.
class UnitLevelSegment : public eng::Component, public eng::IPoolable {
public:
    ENG_CLONEABLE(UnitLevelSegment)

    std::string currentLevelSprite, unitLevelSprite;
    eng::Color currentLevelColor, passedLevelColor, futureLevelColor;
    eng::Color halloweenCurrentLevelColor, halloweenPassedLevelColor, halloweenFutureLevelColor;
    eng::Vec2 unitLevelSizeFive{40, 24}, unitLevelSizeTen{24, 24};
    eng::Vec2 currentLevelSizeFive{56, 32}, currentLevelSizeTen{32, 32};

    void SetVisual(UnitLevelType type, int count, bool seasonal);
    void KillPulse();
    UnitLevelType Type() const { return type_; }
    bool Pulsing() const { return sequence.IsActive(); }

    void OnDespawned() override { KillPulse(); }

protected:
    void OnDisable() override { KillPulse(); }

private:
    UnitLevelType type_ = UnitLevelType::FutureLevel;
    eng::Sequence sequence;
};

// Lays the bar's cells out in a row.
class UnitLevelSegmentsHandler : public eng::Component {
public:
    ENG_CLONEABLE(UnitLevelSegmentsHandler)
    void OnCloned(const eng::CloneMap& map) override {
        unitLevelSegmentPrefab = map.Remap(unitLevelSegmentPrefab);
        spawnedUnitLevelSegments.clear();
    }

    // Editor values: the cell template and the gap between cells.
    eng::Handle<UnitLevelSegment> unitLevelSegmentPrefab;
    float spacing = 12;

    // With `active`, the old cells go back to the pool and `count` new ones show `levelNumber`.
    void Initialize(bool active, int count, int levelNumber, bool seasonal);
    void DeInitialize();
    std::vector<UnitLevelSegment*> Cells() const;

private:
    std::vector<eng::Handle<UnitLevelSegment>> spawnedUnitLevelSegments;
};

// The facts the two pictures are chosen from.
struct SegmentPictureFacts {
    bool seasonal = false;
    int seasonalLevelNumber = 1;
    int highestLevelNumber = 1;
    bool closetLevelsActive = true;
    SetupType current{};
    SetupType next{};
};

// The two setup pictures at the bar's ends.
class LevelSegmentsHandler : public eng::Component {
public:
    ENG_CLONEABLE(LevelSegmentsHandler)
    void OnCloned(const eng::CloneMap& map) override {
        leftSegmentImage = map.Remap(leftSegmentImage);
        rightSegmentImage = map.Remap(rightSegmentImage);
    }

    eng::Handle<eng::ui::Image> leftSegmentImage, rightSegmentImage;
    std::vector<std::string> makeUpSprites, bathroomSprites, fridgeSprites, closetSprites, toolboxSprites,
        laundrySprites, m_PetroomSprites, pantrySprites, toyroomSprites, newBathroomSprites,
        summerHouseSprites, newMakeUpSprites, halloweenFridgeSprites;

    void Initialize(const SegmentPictureFacts& facts);
    // The picture of a setup for the left (current) or right (next) end; empty when its list is.
    std::string GetSegmentBySetupType(SetupType setup, bool isNextSetup, const SegmentPictureFacts& facts);
    const std::vector<std::string>& SpritesOf(SetupType setup) const;

private:
    void Show(eng::ui::Image* image, const std::string& sprite);
    // Lists already warned about, so a bad list is logged once.
    std::vector<const void*> warned_;
    void WarnOnce(const std::vector<std::string>& list, const std::string& what);
};

class LevelSegmentPanel : public eng::Component {
public:
    ENG_CLONEABLE(LevelSegmentPanel)
    void OnCloned(const eng::CloneMap& map) override {
        canvasGroup = map.Remap(canvasGroup);
        segments = map.Remap(segments);
        units = map.Remap(units);
    }

    eng::Handle<eng::ui::CanvasGroup> canvasGroup;
    eng::Handle<LevelSegmentsHandler> segments;
    eng::Handle<UnitLevelSegmentsHandler> units;

    void Initialize(bool isCurrentLevelBonusLevel);
    void DeInitialize();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void FindParts();
    void OnGamePlaying(const GamePlayingEvent&);
    EventTokens handlers_;
};

// One numbered level box of the zoning panel.
class ZoningLevel : public eng::Component {
public:
    ENG_CLONEABLE(ZoningLevel)
    void OnCloned(const eng::CloneMap& map) override {
        levelText = map.Remap(levelText);
        background = map.Remap(background);
        tube = map.Remap(tube);
    }

    eng::Handle<eng::ui::Text> levelText;
    eng::Handle<eng::ui::Image> background, tube;
    eng::Color color = eng::Color(0.3f, 0.7f, 0.3f, 1);

    void SetLevel(int levelId, bool isActive);
    int LevelId() const { return levelId_; }
    bool Lit() const { return lit_; }

private:
    int levelId_ = 0;
    bool lit_ = false;
};

// A zone's picture (its prefab is not used).
struct ZoningData {
    std::string sprite;
    std::string prefab;
};
struct ZoningDataList {
    std::vector<ZoningData> zoningDatas;
};

class ZoningPanel : public eng::Component {
public:
    ENG_CLONEABLE(ZoningPanel)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::CanvasGroup> canvasGroup;
    eng::Handle<eng::ui::Image> currentZoneImage, nextZoneImage;
    std::vector<eng::Handle<ZoningLevel>> zoningLevels;
    ZoningDataList zoningDataList;

    void SetValues(int highestLevelNumber);
    void SetZoning(int highestLevelNumber) {
        SetValues(highestLevelNumber);
        Show();
    }
    void Show();
    void Hide();
    const ZoningView& View() const { return view_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    ZoningView view_;
    bool warnedEmpty_ = false;
    EventTokens handlers_;
};

// Decides at each level load whether the zoning panel shows.
class ZoningManager : public eng::Component {
public:
    ENG_CLONEABLE(ZoningManager)
    void OnCloned(const eng::CloneMap& map) override { zoningCanvas = map.Remap(zoningCanvas); }

    eng::Handle<ZoningPanel> zoningCanvas;

    void OnLevelLoaded(const LevelLoadedEvent& e);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    ZoningPanel* Panel();
    EventTokens handlers_;
};

} // namespace game
