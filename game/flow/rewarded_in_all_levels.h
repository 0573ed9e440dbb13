#pragma once
// With "is_all_rewarded" on, from "RewardedForAllBoxesStartLevel" on: when a level's data has
// loaded, before the level is built, the first basket whose objects fill a box exactly makes
// that box a rewarded one and leaves the level. A level with a rewarded box is left as it is.

#include "game/framework/event_manager.h"
#include "platform/core/object.h"

namespace game {

struct LevelDataLoadedEvent;

class RewardedInAllLevels : public eng::Component {
public:
    ENG_CLONEABLE(RewardedInAllLevels)
    RewardedInAllLevels() = default;
    RewardedInAllLevels(const RewardedInAllLevels& o) : eng::Component(o) {}

    void CheckIsRewarded();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    EventTokens handlers_;
};

} // namespace game
