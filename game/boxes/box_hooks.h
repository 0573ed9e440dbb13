#pragma once
// Where the box kinds and services that come with later parts plug into the boxes.
//
// Components: the box controller finds each among the children of its box root (also
// inactive ones). The real component derives from the base here; a box without one
// behaves as a plain box of that respect.
//
// The services the boxes call beyond these are seams of their own features (the touch
// grid, the toast, the level scene, the rank, the weight challenge, the completion emoji).

#include <functional>
#include <string>

#include "game/levels/level_data.h"
#include "game/placement/cell_grid.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

class BaseBoxGrid;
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

// Game-wide signals of the boxes (GameWide<BoxSignals>()); connections end with their holder.
struct BoxSignals {
    // Places a copy of `object` with its (row, column) anchor at `anchor` on floor 0 of
    // the grid, supplied by the basket with that id; the pre-filled box's fill.
    eng::Signal<GridIndex, BaseBoxGrid*, ObjectGridDataContainer*, int> onBoxAutoFilled;
};

} // namespace game
