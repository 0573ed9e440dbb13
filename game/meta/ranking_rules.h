#pragma once
// Rules of the progress rank, pure over plain inputs: an object's points by the remote
// logic, the level's point per object from its object count and the setup's ratio, what a
// take-back costs by the undo scenario, the floor of the current rank and the rank-up test.

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct RankPointInputs {
    int logic = 0;               // 0 custom, 1 volume curve, 2 the level's point per object
    float volume = 0;            // cells of the object
    std::optional<float> custom; // the object type's custom points, when listed
    float maxVolumeValue = 3;
    int maxValueApproachDelay = 4;
    float levelItemPoint = 0;
};

inline float ObjectRankPoints(const RankPointInputs& in) {
    switch (in.logic) {
    case 0:
        return in.custom ? *in.custom : 1.0f;
    case 1: {
        const float d = float(in.maxValueApproachDelay) + in.volume;
        return d > 0 ? in.maxVolumeValue * in.volume / d : 0.0f;
    }
    case 2:
        return in.levelItemPoint;
    default:
        return 0.0f;
    }
}

// The setup's entry of a "*"-separated ratio list, when it parses as a number.
inline std::optional<float> RatioOfSetup(std::string_view ratios, int setupIndex) {
    int index = 0;
    size_t start = 0;
    while (start <= ratios.size()) {
        const size_t end = std::min(ratios.find('*', start), ratios.size());
        if (index == setupIndex) {
            const std::string entry(ratios.substr(start, end - start));
            char* stop = nullptr;
            const float v = std::strtof(entry.c_str(), &stop);
            if (entry.empty() || stop != entry.c_str() + entry.size() || !std::isfinite(v))
                return std::nullopt;
            return v;
        }
        if (end == ratios.size()) break;
        start = end + 1;
        ++index;
    }
    return std::nullopt;
}

// Points per object so that the level's objects are worth `ratio` ranks; none (keep the
// previous) without objects, without a usable ratio or for a result that is not finite.
inline std::optional<float> LevelItemPoint(float pointsPerRank, int objectCount, std::string_view ratios,
                                           int setupIndex) {
    const std::optional<float> ratio = RatioOfSetup(ratios, setupIndex);
    if (!ratio || *ratio <= 0 || objectCount <= 0) return std::nullopt;
    const float p = pointsPerRank / (float(objectCount) / *ratio);
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

// What one take-back costs, or nothing at all (the points and the bar stay). `undoCounter`
// counts the take-backs of scenario 2.
inline std::optional<float> UndoRankPoints(int scenario, int& undoCounter, int everyK, float loseValue,
                                           float objectPoints) {
    switch (scenario) {
    case 0:
        return std::nullopt;
    case 1:
        return objectPoints;
    case 2:
        ++undoCounter;
        if (everyK == 0) return std::nullopt;
        if (everyK == -1) return loseValue;
        if (undoCounter % std::abs(everyK) == 0) return loseValue;
        return std::nullopt;
    default:
        return 0.0f;
    }
}

// The points never fall below the start of the current rank.
inline float RankFloor(float pointsPerRank, int rank) {
    return pointsPerRank * float(rank - 1);
}

inline bool RanksUp(float points, float pointsPerRank, int rank) {
    return pointsPerRank > 0 && points >= pointsPerRank * float(rank);
}

// The bar's fill: the share of the current rank collected.
inline float RankBarFill(float points, float pointsPerRank) {
    if (!(pointsPerRank > 0)) return 0.0f;
    const float f = std::fmod(points, pointsPerRank) / pointsPerRank;
    return std::isfinite(f) && f >= 0 ? f : 0.0f;
}

} // namespace game
