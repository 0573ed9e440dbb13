#pragma once
// Dresses the rooms from "Templates/RoomEnvironments": each platform template gets its
// LevelArtController (backdrop poses, the make-up and closet wall materials, the wall
// mesh) and the props of its room's rows (visual behaviours, the pet-room dog, the toy
// that spins when a box closes); the game scene gets the light and environment
// controllers. A missing or damaged file is logged and the rooms stay plain.

#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "platform/core/math.h"

namespace eng {
class Engine;
class GameObject;
class Light;
} // namespace eng

namespace game {

struct RoomVector {
    float x = 0, y = 0, z = 0;
    eng::Vec3 vec() const { return {x, y, z}; }
    template <class V> void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

struct RoomWallRow {
    std::string name;
    std::string color = "#FFFFFF";
    template <class V> void Fields(V& v) {
        v("name", name);
        v("color", color);
    }
};

struct RoomLightRow {
    SetupType setupType = SetupType::Fridge;
    std::string color = "#FFFFFF";
    template <class V> void Fields(V& v) {
        v("setupType", setupType);
        v("color", color);
    }
};

// One decoration of a room: "Plant" (sways), "Fan" (spins), "Candle" (flickers),
// "Bowl" (ripples), "Dog" (the pet-room dog) or "Toy" (spins when a box closes).
struct RoomPropRow {
    SetupType setupType = SetupType::Fridge;
    std::string kind;
    RoomVector position;
    std::string color = "#FFFFFF";
    template <class V> void Fields(V& v) {
        v("setupType", setupType);
        v("kind", kind);
        v("position", position);
        v("color", color);
    }
};

struct RoomEnvironmentRecords {
    RoomVector normalBackgroundPos{0, 3, 1.6f};
    RoomVector cartoonBackgroundPos{0, 3.5f, 3};
    std::vector<RoomWallRow> makeUpWalls;
    std::vector<RoomWallRow> closetWalls;
    std::vector<RoomLightRow> lights;
    RoomVector weightChallengeOffset;
    std::string weightChallengeLightColor = "#FFFFFF";
    std::vector<RoomPropRow> props;

    template <class V> void Fields(V& v) {
        v("normalBackgroundPos", normalBackgroundPos);
        v("cartoonBackgroundPos", cartoonBackgroundPos);
        v("makeUpWalls", makeUpWalls);
        v("closetWalls", closetWalls);
        v("lights", lights);
        v("weightChallengeOffset", weightChallengeOffset);
        v("weightChallengeLightColor", weightChallengeLightColor);
        v("props", props);
    }
};

inline constexpr const char* kRoomEnvironmentsAddress = "Templates/RoomEnvironments";

// The shipped records; defaults (logged) when the file is missing or damaged.
RoomEnvironmentRecords LoadRoomEnvironments();

// The art controller and props of one platform template; `wall` is the room's wall mesh.
void DressRoomTemplate(eng::Engine& engine, eng::GameObject& platform, eng::GameObject* wall, SetupType setup,
                       const RoomEnvironmentRecords& records);
// The game scene's light and weight-challenge controllers.
void AddRoomControllers(eng::GameObject& host, eng::Light* mainLight, const RoomEnvironmentRecords& records);

} // namespace game
