#pragma once
// The seasonal event's completion screen after a won level, not built yet. It answers
// whether it took the road on; without it the next level loads.

namespace game {

class ISeasonalEvent {
public:
    virtual ~ISeasonalEvent() = default;
    virtual bool SeasonalCompletion() { return false; }
};

} // namespace game
