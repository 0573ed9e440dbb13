#pragma once
// Records of the level designers' tools. They carry what the designers set and have no
// behaviour in the running game: nothing reads TestHelperData, LevelSafeChecker only names
// the levels it was pointed at, and ReadCSV's one lookup is kept for the designers' scripts.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "platform/core/random.h"

namespace game {

struct ObjectTypeTemplate;

struct ReadCSV {
    std::string textAsset; // the sheet's address
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<LevelData>> levels;
    std::map<int, std::vector<int>> levelItemDictionary;
    std::vector<const ObjectTypeTemplate*> basketObjects;
    std::string basketTemplate;

    // A basket object with that grocery id, drawn at random among those that carry it; null when none does.
    const ObjectTypeTemplate* FindBasketObject(const std::string& groceryShopId, eng::Random& random) const;
};

struct TestHelperData {
    bool test = false;
    int testLevelID = 0;
};

struct LevelSafeChecker {
    std::vector<std::shared_ptr<LevelData>> levels;
};

} // namespace game
