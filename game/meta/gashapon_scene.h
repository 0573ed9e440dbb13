#pragma once
// Builds the capsule machine from its data: the reward groups and setups
// ("Settings/GashaponRewards"), the trophies' looks and places ("Settings/TrophyObjectsData"),
// the shared settings ("Settings/GashaponConfiguration") and its screen
// ("Windows/GashaponCanvas"). The 3-D layer is a glass dome of coloured balls on a base with
// a crank and a chute, the capsule that drops out of it, and one object per reward; it
// stands in front of the game camera while the machine is open, over a backdrop. Beside
// it on the same stage stands the trophy room: a four-faced locker of five places a face,
// each with its glass case, a claim point in front, the fader, and the gift bar and box on
// the machine's screen.
// A missing or broken asset is logged and leaves that part out (no groups: nothing to win).

#include <string>
#include <vector>

#include "game/config/meta_records.h"
#include "game/levels/level_data.h"
#include "game/levels/level_templates.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class GashaponController;

// One reward object of a group.
struct CapsuleRewardEntry {
    std::string kind = "Money"; // "Money", "Undo" or "Trophy"
    int id = 0;
    SetupType setup = SetupType::Fridge;
    template <class V> void Fields(V& v) {
        v("kind", kind);
        v("id", id);
        v("setup", setup);
    }
};
struct CapsuleGroupData {
    GashaponRewardStruct values;
    std::vector<CapsuleRewardEntry> rewards;
    template <class V> void Fields(V& v) {
        values.Fields(v);
        v("rewards", rewards);
    }
};
struct GashaponRewardsData {
    std::vector<CapsuleGroupData> m_AllRewards;
    std::vector<SetupType> m_AllRewardSetupTypes;
    int workLoopCount = 3;
    template <class V> void Fields(V& v) {
        v("m_AllRewards", m_AllRewards);
        v("m_AllRewardSetupTypes", m_AllRewardSetupTypes);
        v("workLoopCount", workLoopCount);
    }
};

// One trophy's look and its places in the capsule and on its shelf.
struct TrophyObjectData {
    int trophyID = 0;
    std::string name;
    TemplateLook look;
    eng::Vec3 size{0.3f, 0.3f, 0.3f};
    eng::Vec3 capsulePos{0, 0, 0}, capsuleRot{0, 0, 0}, capsuleScale{1, 1, 1};
    eng::Vec3 trophyPos{0, 0, 0}, trophyRot{0, 0, 0}, trophyScale{1, 1, 1};
    template <class V> void Fields(V& v) {
        v("trophyID", trophyID);
        v("name", name);
        v("look", look);
        v("size", size);
        v("capsulePos", capsulePos);
        v("capsuleRot", capsuleRot);
        v("capsuleScale", capsuleScale);
        v("trophyPos", trophyPos);
        v("trophyRot", trophyRot);
        v("trophyScale", trophyScale);
    }
};
struct ConceptTrophyRewards {
    SetupType conceptType = SetupType::Fridge;
    std::string conceptNameOnLocker;
    std::vector<TrophyObjectData> conceptObjectDataList;
    template <class V> void Fields(V& v) {
        v("concept", conceptType);
        v("conceptNameOnLocker", conceptNameOnLocker);
        v("conceptObjectDataList", conceptObjectDataList);
    }
};
struct TrophyObjectsData {
    std::vector<ConceptTrophyRewards> allTrophyObjects;
    template <class V> void Fields(V& v) { v("allTrophyObjects", allTrophyObjects); }
    // The trophy of `setup` with `id`; null when there is none.
    const TrophyObjectData* Find(SetupType setup, int id) const;
    static TrophyObjectsData Load();
};

// The machine under `parent`, set up and enabled (it switches itself off when the feature is).
GashaponController* BuildGashaponMachine(eng::Transform* parent);

} // namespace game
