#pragma once
// A fault found in a level or template file: which field, and what is wrong.

#include <string>
#include <vector>

namespace game {

struct LevelProblem {
    std::string field;   // path of the field, e.g. "BoxDatas[2].Prefab"; empty for the whole file
    std::string message; // what is wrong with it
};

using LevelProblems = std::vector<LevelProblem>;

} // namespace game
