#pragma once
// Seedable random source; the engine's global one is what game code uses.

#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }
    // [min, max]
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(gen_);
    }
    float Value() { return Range(0.0f, 1.0f); }

    static Random& Global() {
        static Random r;
        return r;
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
