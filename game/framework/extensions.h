#pragma once
// Small stateless helpers on numbers, colours, vectors, texts, lists, enums and
// transform layers, plus the short money text of the currency panels.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/framework/constants.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/pool/pool.h"

namespace eng {
class Transform;
}

namespace game {

struct ExtentionHelpers {
    static constexpr size_t kAbbreviationCount = 681;
    // "k", "m", "b", "t", "q", then "aa" ... "zz".
    static const std::array<std::string, kAbbreviationCount>& CURRENCY_ABBREVATIONS();
};

struct DoubleExtentions {
    // Below 1000 the whole amount ("999", "-5,000"); else two decimals of the amount over the
    // largest power of 1000 not above it, cut to four characters, and that power's suffix
    // ("1.23k", "12.3k", "123k", "1.00aa"). Invariant formatting.
    static std::string AbbrivateNum(double num);
};

struct FloatExtentions {
    static double Lerp(float value, double start, double end) {
        return start + (end - start) * double(eng::Clamp01(value));
    }
};

struct ColorExtentions {
    static eng::Color SetAlpha(eng::Color c, float alphaValue) {
        c.a = alphaValue;
        return c;
    }
};

struct StringExtentions {
    // The part after the last '.', or the whole text.
    static std::string GetLastType(std::string_view fullTypeName);
};

struct Utils {
    static std::string FormatNumber(int64_t num);
    // Milliseconds since 1970-01-01 UTC, from the engine's clock.
    static int64_t Now();
    // "m:ss", or "h:mm:ss" from an hour on.
    static std::string FormatTime(int64_t secs);
    // Invariant; also takes group separators, a trailing sign and parentheses. f = 0 on failure.
    static bool TryFloatParse(std::string_view s, float& f);
    static bool TryIntParse(std::string_view s, int& i);
};

struct Vector2Extentions {
    static eng::Vec3 GetVector3AsXY(eng::Vec2 v) { return {v.x, v.y, 0}; }
    static eng::Vec3 GetVector3AsXZ(eng::Vec2 v) { return {v.x, 0, v.y}; }
    static float GetMin(eng::Vec2 v) { return std::min(v.x, v.y); }
    static float GetMax(eng::Vec2 v) { return std::max(v.x, v.y); }
    static bool IsInBetween(eng::Vec2 v, float value) { return GetMin(v) <= value && value <= GetMax(v); }
};

struct Vector3Extentions {
    static eng::Vec2 GetVector2AsXY(const eng::Vec3& v) { return {v.x, v.y}; }
    static eng::Vec2 GetVector2AsXZ(const eng::Vec3& v) { return {v.x, v.z}; }
    static eng::Vec3 ZeroX(eng::Vec3 v) { return {0, v.y, v.z}; }
    static eng::Vec3 ZeroY(eng::Vec3 v) { return {v.x, 0, v.z}; }
    static eng::Vec3 ZeroZ(eng::Vec3 v) { return {v.x, v.y, 0}; }
    static eng::Vec3 ChangeX(eng::Vec3 v, float x) { return {x, v.y, v.z}; }
    static eng::Vec3 ChangeY(eng::Vec3 v, float y) { return {v.x, y, v.z}; }
    static eng::Vec3 ChangeZ(eng::Vec3 v, float z) { return {v.x, v.y, z}; }
};

struct QuaternionExtentions {
    // Each of x, y, z as a half-angle tangent clamped to the bounds (degrees); w = 1, not normalised.
    static eng::Quat ClampRotation(const eng::Quat& q, const eng::Vec3& boundsMin,
                                   const eng::Vec3& boundsMax);
};

struct ListExtentions {
    template <class T> static std::vector<T> Clone(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        out.insert(out.end(), list.begin(), list.end());
        return out;
    }
    // A copy of every element behind the pointers.
    template <class T>
    static std::vector<std::shared_ptr<T>> DeepClone(const std::vector<std::shared_ptr<T>>& list) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(list.size());
        for (const auto& p : list)
            out.push_back(p ? std::make_shared<T>(*p) : nullptr);
        return out;
    }
    // Parks every element in its pool, then empties the list.
    template <class T> static void DespawnCachedList(std::vector<T*>& list) {
        for (T* item : list)
            if (item) eng::PoolManager::Instance().Despawn(item);
        list.clear();
    }
    template <class T> static void DespawnCachedList(std::vector<eng::Handle<T>>& list) {
        for (auto& item : list)
            if (T* p = item.get()) eng::PoolManager::Instance().Despawn(p);
        list.clear();
    }
    // Uniform pick with the engine's random source; nothing from an empty list.
    template <class T> static std::optional<T> GetRandom(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[size_t(eng::Random::Global().Range(0, int(list.size())))];
    }
    // Uniform pick among the positions not listed; nothing when none is left.
    template <class T>
    static std::optional<T> GetRandom(const std::vector<T>& list,
                                      const std::vector<int>& notIncludedIndexes) {
        std::vector<size_t> open;
        open.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (std::find(notIncludedIndexes.begin(), notIncludedIndexes.end(), int(i)) ==
                notIncludedIndexes.end())
                open.push_back(i);
        if (open.empty()) return std::nullopt;
        return list[open[size_t(eng::Random::Global().Range(0, int(open.size())))]];
    }
    // Fisher-Yates from the end with a generator seeded from the clock.
    template <class T> static void Shuffle(std::vector<T>& list) {
        std::mt19937 gen(uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        for (size_t n = list.size(); n > 1; --n) {
            size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(gen);
            std::swap(list[n - 1], list[k]);
        }
    }
};

struct EnumHelper {
    // Uniform among the given values (pass every declared value of the enum).
    template <class E, size_t N> static E GetRandomEnumValue(const std::array<E, N>& values) {
        static_assert(N > 0, "an enum has at least one value");
        return values[size_t(eng::Random::Global().Range(0, int(N)))];
    }
};

struct TransformExtentions {
    // The layer that physics rays ignore; children on it keep their layer and subtree.
    static constexpr int kIgnoreRaycastLayer = 2;
    // Moves the hierarchy to `layer` and returns the previous layers, in the order the
    // walk set them.
    static std::vector<int> MoveToLayer(eng::Transform* root, int layer);
    // Gives each transform back the layer recorded for it by the call above.
    static void MoveToLayer(eng::Transform* root, const std::vector<int>& layers);

    // Records of a transform; "local" forms take the local pose, "lossy" ones the world scale.
    static TransformData GetTransformData(const eng::Transform& t);
    static TransformData GetLocalTransformData(const eng::Transform& t);
    static TransformData GetTransformDataWithLossyScale(const eng::Transform& t);
    static TransformDataWithDirection GetTransformDataWithDirection(const eng::Transform& t);
    // The ray starts at the local position but runs along the world forward.
    static TransformDataWithDirection GetLocalTransformDataWithDirection(const eng::Transform& t);
    static TransformDataWithDirection GetTransformDataWithDirectionAndLossyScale(const eng::Transform& t);
    static TransformDataWithDirections GetTransformDataWithDirections(const eng::Transform& t);
    static TransformDataWithDirections GetLocalTransformDataWithDirections(const eng::Transform& t);
    static TransformDataWithDirections GetTransformDataWithDirectionsAndLossyScale(const eng::Transform& t);
};

} // namespace game
