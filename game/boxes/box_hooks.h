#pragma once
// Where the box kinds and services that come with later parts plug into the boxes.
//
// Components: the box controller finds each among the children of its box root (also
// inactive ones). The real component derives from the base here; a box without one
// behaves as a plain box of that respect.
//
// Seams: BoxHooks holds one slot per outside service the boxes call. An unset slot does
// nothing (a getter returns null), so boxes work, and are tested, before those services
// exist. Slots that hold callables are set by the service's owner when it starts and
// cleared when it ends; multicast slots are signals, their connections end with the
// subscriber.

#include <functional>
#include <string>

#include "game/levels/level_data.h"
#include "game/placement/cell_grid.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

class BaseBoxGrid;
class BoxConroller;
class ObjectGridDataContainer;

// Chains with a padlock (rewarded-video lock) or a key-lock (key lock).
class BoxLockVisuals : public eng::Component {
public:
    // Shows the visuals of the lock, frozen on their first frame.
    virtual void Initialize(LockState lockState) = 0;
    // A tap on a rewarded-video box: ask for a video; exactly one of the two callbacks
    // runs when the request ends (success after the chains have dropped).
    virtual void RewardedVideoBoxClicked(std::function<void()> onSuccess,
                                         std::function<void()> onFailure) = 0;
    // The flying key has reached the box: drop the key-lock and the chains.
    virtual void OnKeyFound() = 0;
};

// The ice layer of an ice box; taps crack it state by state.
class BoxIceLayer : public eng::Component {
public:
    virtual void Initialize() = 0;
    // One tap on the unbroken ice.
    virtual void NextState() = 0;
    virtual bool isIceBroken() const = 0;
};

// The movable divider of a separated box.
class BoxSeparator : public eng::Component {
public:
    // The rows it may take, as the level lists them ("2*4").
    virtual void Initialize(const std::string& separatorPoints) = 0;
    // The cells it stands on; they do not count toward filling the box.
    virtual int GetSeparatorVolume() const = 0;
};

// The timed challenge's display on the box, and the box's sticker.
class BoxTimedDisplay : public eng::Component {
public:
    virtual void Open() = 0;
    virtual void Close() = 0;
};
class BoxSticker : public eng::Component {
public:
    virtual void Open() = 0;
    virtual void Close() = 0;
};

// The ice-box tutorial's checker, placed inactive under an ice box; activated when the
// fridge door opens.
class IceBoxTutorialHint : public eng::Component {};

struct BoxHooks {
    // The touch layer's current grid: the box last opened (InputManager.GlobalBaseBoxGrid).
    static inline std::function<BaseBoxGrid*()> currentGrid;
    static inline std::function<void(BaseBoxGrid*)> setCurrentGrid;
    // A short toast message ("Find the key!").
    static inline std::function<void(const std::string&)> showToast;
    // Places a copy of `object` with its (row, column) anchor at `anchor` on floor 0 of
    // the grid, supplied by the basket with that id; the pre-filled box's fill.
    static inline eng::Signal<GridIndex, BaseBoxGrid*, ObjectGridDataContainer*, int> onBoxAutoFilled;
    // The object template of an object type, by its name in the level; null when unknown.
    // Unset: the shared scene templates are asked.
    static inline std::function<ObjectGridDataContainer*(const std::string&)> findObjectTemplate;
    // The weight challenge takes its box; a placed or taken-back object adds or removes weight.
    static inline eng::Signal<BoxConroller*> onChallengeBoxSetPosition;
    static inline eng::Signal<float> onWeightAmountTextUpdate;
    // Rank points for cells placed (positive) or taken back (negative).
    static inline eng::Signal<float, ObjectGridDataContainer*> onSetRankingPoint;
    // The completion emoji over a world point (a row, a column or the whole box filled).
    static inline std::function<void(const eng::Vec3&)> showCompletionEmoji;

    static BaseBoxGrid* CurrentGrid() { return currentGrid ? currentGrid() : nullptr; }
    static void SetCurrentGrid(BaseBoxGrid* grid) {
        if (setCurrentGrid) setCurrentGrid(grid);
    }
    static void ShowToast(const std::string& text) {
        if (showToast) showToast(text);
    }
    static ObjectGridDataContainer* FindObjectTemplate(const std::string& name);
    static void ShowCompletionEmoji(const eng::Vec3& at) {
        if (showCompletionEmoji) showCompletionEmoji(at);
    }

    // Every slot back to unset (each test starts clean); registered with the framework reset.
    static void Reset();
};

} // namespace game
