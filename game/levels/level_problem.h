#pragma once
// A fault found in a level or template file: which field, and what is wrong.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LevelProblem {
    std::string field;   // path of the field, e.g. "BoxDatas[2].Prefab"; empty for the whole file
    std::string message; // what is wrong with it
};

using LevelProblems = std::vector<LevelProblem>;

// Field paths and names in problem messages: "BoxDatas[2]", "\"Milk\"".
inline std::string FieldIndex(std::string_view list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}
inline std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '"').append(s).append(1, '"');
    return out;
}

} // namespace game
