#pragma once
// The doors of the rooms other than the fridge: each platform's row of "roomDoors" data (the
// Templates folder) names its door opener, its face and colours, and its door: one leaf or
// several (each with its hinge, size, the side it hangs from, open angles and ease), whether
// it is a top lid, closes with its box or opens leaf by leaf, and its named effects. A tool
// box adds the lid hint and the lock; a room may add a sliding door over its boxes.
//
// When a platform spawns, RoomDoorFitter builds its row under it: the opener on the
// platform, the door with its panels and "Door"-tagged colliders, the lock, the sliding door
// on its track with its trigger. Nothing of a broken row is built; the log names it.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/boxes/fridge_controller.h"
#include "game/framework/event_manager.h"
#include "platform/core/object.h"

namespace game {

struct PlatformSpawnedEvent;

struct RoomDoorLeaf {
    DoorVector hinge;             // in the platform's space
    DoorVector size{1, 1, 0.05f}; // width, height, thickness
    std::string hang = "right";   // where the panel reaches from its hinge: "right", "left", "down" or "up"
    DoorVector open;              // open local angles
    std::string ease;             // opening ease by name; empty: the default
    template <class V> void Fields(V& v) {
        v("hinge", hinge);
        v("size", size);
        v("hang", hang);
        v("open", open);
        v("ease", ease);
    }
};

// The tool box's lock, on the first leaf.
struct RoomDoorLock {
    DoorVector at; // in the leaf's space
    DoorVector size{0.3f, 0.25f, 0.08f};
    std::string color = "#FFD166";
    float angle = -60;
    float closeSeconds = 0.3f;
    template <class V> void Fields(V& v) {
        v("at", at);
        v("size", size);
        v("color", color);
        v("angle", angle);
        v("closeSeconds", closeSeconds);
    }
};

struct RoomSlidingDoor {
    DoorVector at;                // the door's middle, in the platform's space
    DoorVector size{1, 1, 0.05f}; // width, height, thickness
    float minX = -1, maxX = 1;    // its track along the platform's x
    float reach = 1;              // how deep its trigger reaches behind it, into the boxes
    template <class V> void Fields(V& v) {
        v("at", at);
        v("size", size);
        v("minX", minX);
        v("maxX", maxX);
        v("reach", reach);
    }
};

struct RoomDoorRecord {
    std::string platform;
    std::string opener = "Generic"; // "Generic", "Bathroom", "Laundry" or "ToolBox"
    std::string face;               // "glass" or "solid"
    std::string color = "#FFFFFF";
    float alpha = 1;
    std::string handle;
    std::string type = "Front";       // "Front" or "Top"
    bool dynamic = false;             // closes when its box closes
    bool delayed = false;             // a multi-leaf door opening leaf by leaf
    std::vector<RoomDoorLeaf> leaves; // none: no hinged door
    std::vector<std::string> onTapped, onClosing, afterClose;
    float lidHint = 0;                    // the lid's wiggle angle while the lock is untapped; 0: no hint
    std::vector<RoomDoorLock> lock;       // none or one
    std::vector<RoomSlidingDoor> sliding; // none or one

    template <class V> void Fields(V& v) {
        v("platform", platform);
        v("opener", opener);
        v("face", face);
        v("color", color);
        v("alpha", alpha);
        v("handle", handle);
        v("type", type);
        v("dynamic", dynamic);
        v("delayed", delayed);
        v("leaves", leaves);
        v("onTapped", onTapped);
        v("onClosing", onClosing);
        v("afterClose", afterClose);
        v("lidHint", lidHint);
        v("lock", lock);
        v("sliding", sliding);
    }
};

// The "roomDoors" lists of a folder's JSON files, by platform name.
class RoomDoorTemplates {
public:
    void LoadFolder(const std::filesystem::path& folder);
    // A row with a wrong value (an unknown opener, door type, hang or ease, more than one lock
    // or sliding door, a lock or lid hint without leaves) is logged and left out.
    bool LoadText(std::string_view fileName, std::string_view text);
    const RoomDoorRecord* Find(std::string_view platform) const;
    size_t size() const { return rows_.size(); }
    const std::map<std::string, RoomDoorRecord, std::less<>>& Rows() const { return rows_; }

private:
    std::map<std::string, RoomDoorRecord, std::less<>> rows_;
};

// Builds a row under a platform. The hinged door is named "Door", the lock "Lock" and the
// sliding door "SlidingDoor".
void BuildRoomDoors(eng::Engine& engine, eng::Transform* platform, const RoomDoorRecord& record);

class RoomDoorFitter : public eng::Component {
public:
    ENG_CLONEABLE(RoomDoorFitter)
    RoomDoorFitter() = default;
    RoomDoorFitter(const RoomDoorFitter& o) : eng::Component(o), templates(o.templates) {}

    std::shared_ptr<const RoomDoorTemplates> templates;
    void OnPlatformSpawned(const PlatformSpawnedEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    EventTokens handlers_;
};

} // namespace game
