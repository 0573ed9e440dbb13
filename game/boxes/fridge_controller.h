#pragma once
// The front door of a level's room: the fridge door, or a cabinet door, sometimes with a
// second wing. A level starts with it closed; the player's tap opens it (OnFridgeDoorOpened)
// and the level end closes it with a small shake of the room. The doors of each platform
// are data ("doors" in the Templates folder), fitted onto the platform when it spawns.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/json/json.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace game {

struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct FridgeControlInputEvent;
struct CloseFridgeDoorEvent;
struct PlatformSpawnedEvent;

class FridgeConroller : public eng::Component {
public:
    ENG_CLONEABLE(FridgeConroller)
    static constexpr float kFallbackOpenAngle = -120;
    static constexpr float kBathroomWingAngle = 90;
    static constexpr float kWingAngle = 120;

    FridgeConroller() = default;
    FridgeConroller(const FridgeConroller& o)
        : eng::Component(o), doorOpenDuration(o.doorOpenDuration), openAngle(o.openAngle), door2(o.door2),
          closeParticle(o.closeParticle) {}

    // ---- editor values
    float doorOpenDuration = 0.5f;
    float openAngle = kFallbackOpenAngle; // a value within (-10, 10) opens to -120
    eng::Handle<eng::GameObject> door2;
    eng::Handle<eng::GameObject> closeParticle;

    // ---- state
    bool isDoorOpened = false;
    float rotateAngle = kWingAngle;
    SetupType setupType = SetupType::Fridge;
    eng::Tween closeTween;
    bool isInterShown = false;

    // The y angle the door opens to.
    float EffectiveOpenAngle() const;
    static float EffectiveOpenAngle(float openAngle);

    void OpenDoor();
    void OpenDoorInstant();

    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnFridgeInput(const FridgeControlInputEvent& e);
    void OnCloseFridgeDoor(const CloseFridgeDoorEvent& e);

    void OnCloned(const eng::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CloseSequence();

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// One door wing of a platform: the hinge in the platform's space, the panel's size (it
// extends from the hinge towards the platform's middle) and its colour.
struct DoorVector {
    float x = 0, y = 0, z = 0;
    template <class V> void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

// How a shut door reads: glass shows the shelves through it inside a solid frame, solid
// hides them behind an inset panel. Both carry a grip by the free edge.
enum class DoorFace { Glass, Solid };
// "glass" or "solid"; empty takes the face the alpha gives (below 1: glass), anything else
// is logged and read the same way.
DoorFace ReadDoorFace(std::string_view face, float alpha);

struct DoorWing {
    DoorVector hinge;
    DoorVector size{1, 1, 0.06f};
    std::string color = "#FFFFFF";
    float alpha = 1;    // below 1: a see-through panel
    std::string handle; // colour of the grip by the free edge; empty: none

    template <class V> void Fields(V& v) {
        v("hinge", hinge);
        v("size", size);
        v("color", color);
        v("alpha", alpha);
        v("handle", handle);
    }
};

struct DoorTemplate {
    std::string platform; // the platform template it belongs to
    DoorWing door;
    std::vector<DoorWing> secondWing; // none or one
    float doorOpenDuration = 0.5f;
    float openAngle = FridgeConroller::kFallbackOpenAngle;
    bool closeParticle = true;
    std::string face; // "glass" or "solid", for both wings

    template <class V> void Fields(V& v) {
        v("platform", platform);
        v("face", face);
        v("door", door);
        v("secondWing", secondWing);
        v("doorOpenDuration", doorOpenDuration);
        v("openAngle", openAngle);
        v("closeParticle", closeParticle);
    }
};

// Reads the `key` list of a template text, each item through `read` (false: it was left
// out); a text that does not parse, or whose `key` is not a list, is logged. True when
// nothing was left out.
bool ReadTemplateList(std::string_view fileName, std::string_view text, std::string_view key,
                      const std::function<bool(const eng::Json&)>& read);
// Hands each "*.json" file of the folder to `load`, with its name and text.
void ReadTemplateFolder(const std::filesystem::path& folder,
                        const std::function<void(std::string_view, std::string_view)>& load);

// The "doors" lists of a folder's JSON files, by platform name.
class DoorTemplates {
public:
    // Broken files and records without a platform name are logged and left out.
    void LoadFolder(const std::filesystem::path& folder);
    bool LoadText(std::string_view fileName, std::string_view text);
    const DoorTemplate* Find(std::string_view platform) const;
    size_t size() const { return doors_.size(); }

private:
    std::map<std::string, DoorTemplate, std::less<>> doors_;
};

// A door panel under its hinge: `size` with its bottom centre at `base`, the face's frame or
// inset, and the grip (when the look has a handle colour) of `gripSize` at `grip`, all in the
// hinge's space. The caller adds the collider.
struct DoorPanel {
    eng::Vec3 size{1, 1, 0.05f}, base{}, grip{}, gripSize{0.09f, 0.3f, 0.07f};
    std::string color = "#FFFFFF";
    float alpha = 1; // the glass's; a solid face is opaque
    std::string handle;
    DoorFace face = DoorFace::Solid;
};
void AddDoorPanel(eng::Engine& engine, eng::Transform* hinge, const std::string& name,
                  const DoorPanel& panel);

// Builds the door of a record under a platform: a hinge object with the FridgeConroller
// and its box collider, its panel, the optional second wing and the close effect.
FridgeConroller* BuildDoor(eng::Engine& engine, eng::Transform* platform, const DoorTemplate& record);

// Fits each spawned platform with its door, when its templates have one.
class FridgeDoorFitter : public eng::Component {
public:
    ENG_CLONEABLE(FridgeDoorFitter)
    FridgeDoorFitter() = default;
    FridgeDoorFitter(const FridgeDoorFitter& o) : eng::Component(o), templates(o.templates) {}

    std::shared_ptr<const DoorTemplates> templates;
    void OnPlatformSpawned(const PlatformSpawnedEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
