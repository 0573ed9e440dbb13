#pragma once
// When the level HUD's no-ads button shows: never once no-ads is owned or while the offer is
// off; between levels only, on standard levels, and not on the first level while the new
// first-level tutorial runs. A pure rule over plain facts.

#include "game/levels/level_data.h"

namespace game {

enum class NoAdsButtonMoment { Created, LevelLoaded, PlayStarted, NoAdsBought };

struct NoAdsButtonFacts {
    bool noAds = false;
    bool showNoAds = true;          // the built-in switch of the offer
    bool newTutorialActive = false; // remote "new_tutorial" is 1
    int highestLevelNumber = 1;
    GameLevelType levelType = GameLevelType::STANDARD;
    bool playing = false;
};

inline bool NoAdsButtonVisible(NoAdsButtonMoment moment, const NoAdsButtonFacts& f) {
    if (f.noAds) return false;
    switch (moment) {
    case NoAdsButtonMoment::Created:
        return f.showNoAds && !f.playing;
    case NoAdsButtonMoment::LevelLoaded:
        if (f.newTutorialActive && f.highestLevelNumber == 1) return false;
        return f.levelType == GameLevelType::STANDARD;
    case NoAdsButtonMoment::PlayStarted:
    case NoAdsButtonMoment::NoAdsBought:
        return false;
    }
    return false;
}

} // namespace game
