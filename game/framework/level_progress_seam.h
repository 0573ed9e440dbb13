#pragma once
// What the framework asks of the level system, which sits above it: the scene system opens
// the session's first level once its scenes are in, and the state machine asks whether
// the level just won is a bonus level. The level system provides it when it starts;
// before that nothing opens and no level is a bonus level.

namespace game {

class ILevelProgress {
public:
    virtual ~ILevelProgress() = default;
    virtual void OpenSessionFirstLevel() {}
    virtual bool IsCurrentLevelBonus() const { return false; }
};

} // namespace game
