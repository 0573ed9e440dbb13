// The basket spawner: which object each basket offers (authored, forced grocery item
// or a random one of the same size), the forced baskets moved to the middle, and the
// timed basket.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/template_builders.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/tovan.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// Four one-cell objects of the fridge (one of them frozen, so never drawn), one
// two-cell object and one of the make-up room.
constexpr const char* kTemplates = R"({
  "baskets": [{"name": "Basket"}],
  "objects": [
    {"name": "Apple", "displayName": "Apple", "groceryShopID": "apple",
     "ObjectData": {"Width": 1, "Height": 1, "Length": 1}, "setups": ["Fridge", "MoneyBonus"]},
    {"name": "Pear", "displayName": "Pear", "groceryShopID": "pear",
     "ObjectData": {"Width": 1, "Height": 1, "Length": 1}, "setups": ["Fridge", "MoneyBonus"]},
    {"name": "Plum", "displayName": "Plum", "groceryShopID": "plum",
     "ObjectData": {"Width": 1, "Height": 1, "Length": 1}, "setups": ["Fridge", "MoneyBonus"]},
    {"name": "Peas", "displayName": "Peas", "groceryShopID": "peas", "ItemGroup": "Frozen", "BasketType": "Frozen",
     "ObjectData": {"Width": 1, "Height": 1, "Length": 1}, "setups": ["Fridge", "MoneyBonus"]},
    {"name": "Milk", "displayName": "Milk", "groceryShopID": "milk",
     "ObjectData": {"Width": 2, "Height": 1, "Length": 1}, "setups": ["Fridge", "MoneyBonus"]},
    {"name": "Lipstick", "displayName": "Lipstick", "groceryShopID": "lipstick",
     "ObjectData": {"Width": 1, "Height": 1, "Length": 1}, "setups": ["MakeUp"]}
  ]
})";

// Gives the tests a spawner that stands on its own, with the small catalogue above as its pool and
// a fixed seed. A test sets the play numbers with Played(), builds a level with Level(), calls
// Spawn() and reads the row back with Offered(). Tests that spawn again first call Despawn(), so
// that one row does not carry over into the next.
class BasketSpawnerTest : public FrameworkTest {
protected:
    BasketSpawnerTest() {
        auto records = std::make_shared<LevelTemplates>();
        EXPECT_TRUE(records->LoadText("Test.json", kTemplates).empty());
        templates = std::make_shared<SceneTemplates>(engine(), records);
        spawner = engine().CreateGameObject("Spawners")->AddComponent<BasketSpawnController>();
        spawner->templates = templates;
        // Fixes the draw, so a failing run can be repeated. Tests that compare draws or try
        // several of them seed again just before Spawn().
        spawner->random.Seed(7);
    }

    // One basket of two objects per (object, size), on a level of `setup`.
    static std::shared_ptr<LevelData> Level(std::vector<std::pair<std::string, Vec3Int>> baskets,
                                            SetupType setup = SetupType::Fridge, bool bonus = false) {
        // A bonus level differs by its type as well as by its setup. Copying the result into a
        // plain LevelData would cut off the bonus part, so a bonus level has to reach Spawn() by
        // reference, as in Spawn(*level).
        std::shared_ptr<LevelData> level =
            bonus ? std::make_shared<BonusLevelData>() : std::make_shared<LevelData>();
        level->setupType = setup;
        // The order of the entries matters: without a forced item, entry i ends up in slot i and i
        // comes back as its GetObjectID(). The three flags start false; a test that needs a
        // rewarded basket sets IsRewarded on the finished entry.
        for (auto& [object, size] : baskets)
            level->BasketObjects.emplace_back("Basket", object, size, 2, false, false, false);
        return level;
    }
    // Equal numbers make the next Spawn() a first play, and a current number below the highest
    // makes it a replay. On a fridge level 4, 4 keeps the authored objects, while 2, 4 draws new
    // ones.
    void Played(int current, int highest) {
        LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
        levels->currentLevelNumber = current;
        levels->highestLevelNumber = highest;
    }
    // Reads the names in slot order, which differs from entry order once a forced basket has
    // moved. A basket without an object gives "?", so the list keeps its length and a failure
    // shows which slot was empty.
    std::vector<std::string> Offered() const {
        std::vector<std::string> names;
        for (auto& h : spawner->SpawnedBaskets())
            names.push_back(h->GetBasketObject() ? h->GetBasketObject()->name : "?");
        return names;
    }

    std::shared_ptr<SceneTemplates> templates;
    BasketSpawnController* spawner = nullptr;
};

// These sizes have to match the ObjectData in kTemplates. In the fridge, one cell fits Apple,
// Pear, Plum and the frozen Peas, and two cells fit Milk alone.
constexpr Vec3Int kOne{1, 1, 1};
constexpr Vec3Int kTwo{2, 1, 1};

TEST_F(BasketSpawnerTest, FirstPlaysOfferTheAuthoredObjectsAndReplaysDrawFromTheSameSize) {
    struct Case {
        const char* name;
        int current, highest;
        SetupType setup;
        bool bonus, rewarded;
        bool authored;
    };
    // The rewarded and make-up rows are replays that still keep the authored objects. The make-up
    // row is not just short of candidates: Lipstick is a one-cell object of that room, so a draw
    // would have put it into the first basket.
    const Case cases[] = {
        {"first play", 4, 4, SetupType::Fridge, false, false, true},
        {"replay", 2, 4, SetupType::Fridge, false, false, false},
        {"bonus on a first play", 4, 4, SetupType::MoneyBonus, true, false, false},
        {"rewarded replay", 2, 4, SetupType::Fridge, false, true, true},
        {"make-up replay", 2, 4, SetupType::MakeUp, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played(c.current, c.highest);
        // Three equal frozen names keep the two outcomes apart. Left as authored they form a set
        // of one name, while a draw has to give three different names, and on the fridge replay
        // none of them may be Peas.
        auto level =
            Level({{"Peas", kOne}, {"Peas", kOne}, {"Peas", kOne}, {"Milk", kTwo}}, c.setup, c.bonus);
        for (auto& b : level->BasketObjects)
            b.IsRewarded = c.rewarded;
        spawner->Spawn(*level);
        const std::vector<std::string> offered = Offered();
        // Stops this test here if a basket is missing, because the code below reads begin() + 3
        // and offered[3].
        ASSERT_EQ(offered.size(), 4u);
        if (c.authored) {
            EXPECT_EQ(offered, std::vector<std::string>({"Peas", "Peas", "Peas", "Milk"}));
        } else {
            // Three different one-cell objects (the frozen one only on bonus levels); the
            // two-cell object alone fits the last basket.
            const std::set<std::string> drawn(offered.begin(), offered.begin() + 3);
            EXPECT_EQ(drawn.size(), 3u);
            std::set<std::string> allowed = {"Apple", "Pear", "Plum"};
            if (c.bonus) allowed.insert("Peas");
            EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), drawn.begin(), drawn.end()));
            EXPECT_EQ(offered[3], "Milk");
        }
        // Nothing is forced in these cases, so no basket changes place and the slot number equals
        // the entry index.
        for (size_t i = 0; i < offered.size(); ++i)
            EXPECT_EQ(spawner->SpawnedBaskets()[i]->GetObjectID(), int(i));
        spawner->Despawn();
    }
}

// The pool has three drawable one-cell objects for four baskets, so baskets 0 to 2 use them up and
// basket 3 needs one refill, which gives loopCount 1. Played(1, 9) makes it a replay, without
// which nothing would be drawn.
TEST_F(BasketSpawnerTest, TheDrawFollowsTheSeedAndRefillsOnlyWhenTheSizeIsUsedUp) {
    Played(1, 9);
    const LevelData level = *Level({{"Apple", kOne}, {"Apple", kOne}, {"Apple", kOne}, {"Apple", kOne}});
    spawner->random.Seed(42);
    spawner->Spawn(level);
    const std::vector<std::string> first = Offered();
    EXPECT_EQ(spawner->loopCount, 1); // the fourth basket started the one refill pass
    spawner->Despawn();
    EXPECT_EQ(spawner->loopCount, 0);
    // Spawn() goes on from wherever the random state stands, so the same row comes back only after
    // seeding again with the same number.
    spawner->random.Seed(42);
    spawner->Spawn(level);
    EXPECT_EQ(Offered(), first);
    spawner->Despawn();

    // No pool object of a size: every refill pass goes at once and the authored object stays.
    const LevelData odd = *Level({{"Apple", {3, 3, 3}}});
    // No object of the catalogue is 3x3x3, so a refill can't help and the draw has to end at
    // kMaxLoops instead of going on for ever. Apple stays although its own record says one cell.
    spawner->Spawn(odd);
    EXPECT_EQ(Offered(), std::vector<std::string>({"Apple"}));
    EXPECT_EQ(spawner->loopCount, BasketSpawnController::kMaxLoops);
}

// With 5, 5 this is a first play, so the baskets without a forced item keep their authored objects
// and the expected row can be written out in full.
TEST_F(BasketSpawnerTest, AForcedGroceryItemGoesToTheFirstBasketOfItsSizeInTheMiddle) {
    Played(5, 5);
    int cleared = 0;
    std::vector<std::string> forced = {"plum"};
    auto& shop = tidyup_test::Provide<tidyup_test::FakeGroceryShop>();
    shop.forced = [&] { return forced; };
    shop.clearForced = [&] {
        ++cleared;
        forced.clear();
    };
    std::vector<std::string> removed;
    shop.removeForced = [&](const std::string& id) { removed.push_back(id); };
    spawner->Spawn(*Level({{"Apple", kOne}, {"Pear", kOne}, {"Milk", kTwo}, {"Apple", kOne}}));
    // Basket 0 got the plum and swapped places with the basket in slot 1.
    EXPECT_EQ(Offered(), std::vector<std::string>({"Pear", "Plum", "Milk", "Apple"}));
    // The ID travels with the basket and not with the slot: entry 0 now stands in slot 1 and still
    // answers 0. Code that looks up an entry by slot number would get the wrong one here.
    EXPECT_EQ(spawner->SpawnedBaskets()[1]->GetObjectID(), 0);
    EXPECT_EQ(spawner->ForceShownItems(), std::vector<std::string>({"plum"}));
    // The win is what reports the shown items back to the shop. Only "plum" was shown, so it is
    // the one id passed to removeForced.
    EventManager::Send(GameWonEvent::Create(nullptr));
    EXPECT_EQ(removed, std::vector<std::string>({"plum"}));
    spawner->Despawn();

    // An id the room's pool lacks waits for a level of its own room; the rest still fill.
    forced = {"caviar", "plum"};
    spawner->Spawn(*Level({{"Apple", kOne}}));
    // The counter has run since the start of the test, so neither Spawn() may have cleared the
    // shop's list. Clearing it would also lose "caviar", which has not been shown yet.
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(Offered(), std::vector<std::string>({"Plum"}));
    EXPECT_EQ(spawner->ForceShownItems(), std::vector<std::string>({"plum"}));
}

TEST_F(BasketSpawnerTest, ForcedBasketsAtTheEndsAreSwappedIntoTheMiddleSlots) {
    std::vector<eng::Handle<BasketController>> row;
    for (int i = 0; i < 8; ++i)
        row.emplace_back(engine().CreateGameObject("B")->AddComponent<BasketController>());
    // SetToMiddle() reorders the row in place, so this copy keeps the old order to compare with.
    const std::vector<eng::Handle<BasketController>> original = row;
    BasketSpawnController::SetToMiddle(row, {original[0], original[7]});
    EXPECT_EQ(row[3].get(), original[0].get());
    EXPECT_EQ(row[4].get(), original[7].get());
    // The move is a swap: the baskets from slots 3 and 4 take the freed end slots 0 and 7, so no
    // basket is lost or doubled.
    EXPECT_EQ(row[0].get(), original[3].get());
    EXPECT_EQ(row[7].get(), original[4].get());

    // Already in the middle: nothing moves.
    std::vector<eng::Handle<BasketController>> still = original;
    // For a single forced basket slot 3 of 8 counts as the middle, just as slot 1 of 4 does in the
    // test above.
    BasketSpawnController::SetToMiddle(still, {original[3]});
    for (size_t i = 0; i < still.size(); ++i)
        EXPECT_EQ(still[i].get(), original[i].get());
}

// Basket 0 is rewarded and basket 1 holds the frozen Peas, which leaves basket 2 as the one
// candidate whatever the seed. It has to be a first play, since a replay would draw other objects
// in place of the Peas.
TEST_F(BasketSpawnerTest, TheTimedBasketIsNeverRewardedOrFrozen) {
    Played(3, 3);
    tidyup_test::Provide<tidyup_test::FakeTimedContent>().basket = [] { return true; };
    LevelData level = *Level({{"Apple", kOne}, {"Peas", kOne}, {"Pear", kOne}});
    level.BasketObjects[0].IsRewarded = true;
    for (int seed = 0; seed < 6; ++seed) {
        spawner->random.Seed(uint64_t(seed));
        spawner->Spawn(level);
        const auto& baskets = spawner->SpawnedBaskets();
        EXPECT_FALSE(baskets[0]->IsTimedBasket());
        EXPECT_FALSE(baskets[1]->IsTimedBasket());
        EXPECT_TRUE(baskets[2]->IsTimedBasket());
        spawner->Despawn();
    }
    // Without Pear only the rewarded and the frozen basket are left, and then no basket is timed,
    // even though the fake still asks for one.
    level.BasketObjects.pop_back();
    spawner->Spawn(level);
    for (auto& b : spawner->SpawnedBaskets())
        EXPECT_FALSE(b->IsTimedBasket());
}

TEST_F(BasketSpawnerTest, EveryShippedLevelFillsItsStripWithItsAuthoredObjects) {
    const LevelContent content = LevelContent::Load(TIDYUP_ASSETS_DIR);
    // With no levels loaded the loop below would check nothing and the test would pass.
    ASSERT_FALSE(content.levels.empty());
    auto shipped =
        std::make_shared<SceneTemplates>(engine(), std::make_shared<LevelTemplates>(content.templates));
    BasketStrip scene = AddBasketStrip(*engine().CreateGameObject("GameScene"), shipped);
    // From here on the fixture's pointer means the strip's own spawner, because the baskets have
    // to become children of that strip.
    spawner = scene.spawner;
    eng::Transform* strip = scene.strip->transform();
    Played(1, 1);
    for (const auto& asset : content.levels) {
        const auto* level = dynamic_cast<const LevelData*>(asset.get());
        // Bonus levels draw their objects even on a first play, so they can't be compared with the
        // authored names.
        if (!level || dynamic_cast<const BonusLevelData*>(level)) continue;
        SCOPED_TRACE(level->id);
        Tovan::GetSystem<LevelSystem>()->currentLevel = std::const_pointer_cast<BaseLevel>(asset);
        spawner->Spawn(*level);
        const auto& baskets = spawner->SpawnedBaskets();
        ASSERT_EQ(baskets.size(), level->BasketObjects.size());
        for (size_t i = 0; i < baskets.size(); ++i) {
            const BasketData& entry = level->BasketObjects[i];
            const BasketController* b = baskets[i].get();
            ASSERT_NE(b->GetBasketObject(), nullptr);
            EXPECT_EQ(b->GetBasketObject()->name, entry.BasketObject);
            EXPECT_EQ(b->transform()->parent(), strip);
            EXPECT_EQ(b->RemainingObjectCount(), entry.CorrespondingObjectLevelCount);
            EXPECT_NE(b->GetObjectData(), nullptr);
            // A key basket shows the key that flies to the locked box.
            const eng::GameObject* key = b->keyObject.get();
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->activeSelf(), entry.hasKey);
        }
        // A pick hands placing the object's record and its mesh.
        if (!baskets.empty()) {
            std::vector<ObjectPickEvent> picks;
            EventManager::RegisterHandler<ObjectPickEvent>(
                scene.strip, [&picks](const ObjectPickEvent& e) { picks.push_back(e); });
            scene.strip->BasketPick(baskets[0].get());
            // The handler writes to picks, which lives only in this block. It has to go before the
            // block ends, or the next level's pick would write to a dead vector.
            EventManager::UnregisterHandler<ObjectPickEvent>(scene.strip);
            // A rewarded video or boxed basket in the first slot is not checked further, so for
            // such a level this part only proves that the pick can be made.
            if (!baskets[0]->IsRewardedVideoBasket && !baskets[0]->IsBoxedBasket()) {
                ASSERT_EQ(picks.size(), 1u);
                EXPECT_EQ(picks[0].ObjectID, 0);
                EXPECT_EQ(picks[0].pickedObject, baskets[0]->GetObjectData());
                EXPECT_NE(picks[0].PickedMesh, nullptr);
                ASSERT_EQ(picks[0].SpawnMesh.size(), 1u);
                EXPECT_EQ(picks[0].SpawnMesh[0].spawnMesh, picks[0].PickedMesh);
            }
        }
        spawner->Despawn();
    }
}

TEST_F(BasketSpawnerTest, TheGameSceneGetsOneBasketSpawnerWhicheverPartMakesItFirst) {
    for (bool stripFirst : {true, false}) {
        SCOPED_TRACE(stripFirst ? "strip first" : "level spawners first");
        eng::GameObject* host = engine().CreateGameObject("GameScene");
        BasketStrip strip;
        LevelSpawners spawners;
        if (stripFirst) strip = AddBasketStrip(*host, templates);
        spawners = AddLevelSpawners(*host, templates);
        if (!stripFirst) strip = AddBasketStrip(*host, templates);
        // The search covers this host only, so the fixture's own spawner under "Spawners" does not
        // count. Two spawners here would mean the second builder had added its own instead of
        // taking the one already there.
        EXPECT_EQ(host->GetComponentsInChildren<BasketSpawnController>(true).size(), 1u);
        EXPECT_EQ(strip.spawner, spawners.baskets);
        EXPECT_EQ(strip.spawner->templates, templates);
        engine().DestroyImmediate(host);
    }
}

} // namespace
