// Baskets: copies shown per object, hidden and shown again as objects are placed and
// taken back, the key basket, the empty-basket shake and the copies' collider size.

#include "boxes/basket_fixture.h"

#include <algorithm>

#include "game/boxes/box_events.h"
#include "game/framework/constants.h"
#include "platform/render/text_mesh.h"

namespace {

using basket_test::BasketTest;

// Records what baskets announce. The handlers append counts to lists or raise a counter, so a test
// can check both how many events came and in which order the counts fell or rose.
class BasketCountsTest : public BasketTest {
protected:
    void SetUp() override {
        // The base part comes first because it builds the strip that MakeBasket parents baskets
        // to, and the pool.
        BasketTest::SetUp();
        listener_ = engine().CreateGameObject("Count listener");
        game::EventManager::RegisterHandler<game::BasketItemCountEvent>(
            listener_, [this](const game::BasketItemCountEvent& e) { counts.push_back(e.itemCount); });
        game::EventManager::RegisterHandler<game::UndoObjectDespawnEvent>(
            listener_, [this](const game::UndoObjectDespawnEvent&) { ++undos; });
        game::EventManager::RegisterHandler<game::LockedBasketKeyFound>(
            listener_, [this](const game::LockedBasketKeyFound&) { ++keys; });
        game::EventManager::RegisterHandler<game::InLevelCountEvent>(
            listener_, [this](const game::InLevelCountEvent& e) { inLevel.push_back(e.InLevelCount); });
        placed = engine().CreateGameObject("Placed")->AddComponent<game::ObjectGridDataContainer>();
    }

    // Announces a placement by id alone; no real object is spawned, so the baskets react to
    // nothing but the event.
    void Place(int id) {
        auto e = game::SpawnObjectPoolableEvent{};
        e.ObjectID = id;
        game::EventManager::Send(e);
    }
    // The id travels inside the container here, not in the event itself, so the shared container
    // is relabelled before each send.
    void TakeBack(int id) {
        placed->ObjectID = id;
        auto e = game::DespawnObjectPoolableEvent{};
        e.ObjectGridDataContainer = placed;
        game::EventManager::Send(e);
    }

    std::vector<int> counts, inLevel;
    int undos = 0, keys = 0;
    game::ObjectGridDataContainer* placed = nullptr;

private:
    eng::GameObject* listener_ = nullptr;
};

TEST_F(BasketCountsTest, PlacementsHideCopiesAndTakeBacksShowThemAgain) {
    game::BasketController* basket = MakeBasket(3, 5);
    game::BasketController* other = MakeBasket(4, 2);
    // Baskets answer this event with their in-level totals, 5 and 2 here, and it is also what
    // fills BasketObjects.
    game::EventManager::Send(
        game::BasketsSpawnedEvent::Create(std::vector<game::BasketController*>{basket, other}));
    std::sort(inLevel.begin(), inLevel.end()); // the bus calls newest handlers first
    EXPECT_EQ(inLevel, std::vector<int>({2, 5}));
    ASSERT_EQ(basket->BasketObjects.size(), 5u);
    EXPECT_EQ(basket->ActiveObjectCount(), 5);
    for (auto& copy : basket->BasketObjects)
        EXPECT_EQ(copy->transform()->parent(), basket->transform());

    // Five copies less three placements gives the counts 4, 3, 2. Id 9 matches neither basket, so
    // it adds no count.
    Place(3);
    Place(3);
    Place(3);
    Place(9); // no basket of that id
    EXPECT_EQ(counts, std::vector<int>({4, 3, 2}));
    EXPECT_EQ(basket->RemainingObjectCount(), 2);
    EXPECT_EQ(other->RemainingObjectCount(), 2);

    TakeBack(3);
    EXPECT_EQ(counts, std::vector<int>({4, 3, 2, 3}));
    EXPECT_EQ(undos, 1);
    // The in-level total stays at 5 however many copies are hidden; only the remaining count
    // moves.
    EXPECT_EQ(basket->InLevelCount(), 5);

    // Beyond the ends nothing changes and nothing is announced.
    TakeBack(3);
    // Three copies were left before these three calls, so two of them bring the basket back to 5
    // and the last one is ignored. That is why undos goes from 1 to 3 and not to 4.
    TakeBack(3);
    TakeBack(3);
    EXPECT_EQ(basket->RemainingObjectCount(), 5);
    EXPECT_EQ(undos, 3);
    // Seven placements meet five copies: five are counted down to 0 and the last two change
    // nothing.
    for (int i = 0; i < 7; ++i)
        Place(3);
    EXPECT_EQ(basket->RemainingObjectCount(), 0);
    EXPECT_EQ(counts.back(), 0);
    // Four counts from the first part, two from the take-backs that worked and five from the
    // placements that worked.
    EXPECT_EQ(counts.size(), 4u + 2u + 5u);
}

TEST_F(BasketCountsTest, AnEmptiedKeyBasketFreesItsKeyOnce) {
    game::BasketController* basket = MakeBasket(0, 2);
    eng::GameObject* key = engine().CreateGameObject("Key");
    basket->keyObject = key;
    basket->SetKey(true);
    // Raised by hand so that the check below can see the basket lower it when the key comes free.
    game::Constants::isKeyHasBox() = true;
    game::EventManager::Send(game::BasketsSpawnedEvent::Create(std::vector<game::BasketController*>{basket}));
    // One of two copies is still left, so the key has to stay where it is.
    Place(0);
    EXPECT_EQ(keys, 0);
    Place(0);
    EXPECT_EQ(keys, 1);
    EXPECT_FALSE(basket->isKeyBasket);
    EXPECT_FALSE(game::Constants::isKeyHasBox());
    // Refills the basket by one and empties it again. It stopped being a key basket the first
    // time, so the second emptying must not announce a key.
    TakeBack(0);
    Place(0);
    EXPECT_EQ(keys, 1);
}

TEST_F(BasketCountsTest, AnEmptyBasketShakesAroundItsRestRotation) {
    game::BasketController* basket = MakeBasket(1, 0);
    const eng::Vec3 rest = basket->transform()->localEulerAngles();
    game::EventManager::Send(game::ObjectNotExistEvent::Create(2)); // another basket's id
    engine().RunFrames(3, 0.02f);
    EXPECT_LT((basket->transform()->localEulerAngles() - rest).Length(), 1e-3f);
    game::EventManager::Send(game::ObjectNotExistEvent::Create(1));
    // Samples the shake every 0.01 s for 0.3 s and keeps the largest deviation. The peak can fall
    // between two samples, hence the half-degree tolerance.
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        engine().Tick(0.01f);
        const eng::Quat now = basket->transform()->localRotation();
        // Measured between rotations and not Euler angles, which can jump by 360 degrees for a
        // tiny turn.
        widest = std::max(widest, eng::Quat::Angle(now, eng::Quat::Euler(rest)));
    }
    EXPECT_NEAR(widest, game::BasketController::kShakeAngle, 0.5f);
    // Another 0.8 s lets the shake run out; the basket must end exactly where it started, not at a
    // leftover tilt.
    engine().RunFrames(40, 0.02f);
    EXPECT_LT(eng::Quat::Angle(basket->transform()->localRotation(), eng::Quat::Euler(rest)), 1e-2f);
}

TEST_F(BasketCountsTest, ReusedCopiesKeepTheirTemplatesColliderHeight) {
    const eng::GameObject* milk = ObjectTemplate("Milk", 2.0f);
    // Later rounds can get copies that earlier rounds used. If a shrunken height were taken as the
    // full one, the error would grow with every reuse, which a single round could not show.
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        game::BasketController* basket = MakeBasket(0, 3, milk);
        game::EventManager::Send(
            game::BasketsSpawnedEvent::Create(std::vector<game::BasketController*>{basket}));
        ASSERT_EQ(basket->BasketObjects.size(), 3u);
        const auto* capsule = basket->BasketObjects[0]->GetComponent<eng::CapsuleCollider>();
        // Straight after the spawn the capsule is the template's 2.0 times the shrink factor; once
        // the copies settle it is back to 2.0.
        EXPECT_NEAR(capsule->height(), 2.0f * game::BasketPoolManager::kColliderShrink, 1e-5f);
        engine().RunFrames(40, 0.02f); // settled
        for (auto& copy : basket->BasketObjects)
            EXPECT_FLOAT_EQ(copy->GetComponent<eng::CapsuleCollider>()->height(), 2.0f);
        // The copies hang under the basket, so they go back to the pool before the basket is
        // destroyed.
        pool->DespawnAll();
        engine().DestroyImmediate(basket->gameObject());
    }
}

TEST_F(BasketCountsTest, OnlyWeightChallengeBasketsShowTheirObjectsWeight) {
    eng::GameObject* milkTemplate = ObjectTemplate("Milk");
    milkTemplate->GetComponent<game::ObjectGridDataContainer>()->weightAmountValue = 2.5f;
    for (game::GameLevelType kind : {game::GameLevelType::STANDARD, game::GameLevelType::CHALLENGE}) {
        SCOPED_TRACE(int(kind));
        // Built by hand because MakeBasket passes a default level, while this test needs to choose
        // the level's type.
        eng::GameObject* go = engine().CreateGameObject("Basket");
        auto* basket = go->AddComponent<game::BasketController>();
        // The text sits under a holder of its own, since showing or hiding the weight switches the
        // text's parent object and not just the text.
        eng::GameObject* holder = engine().CreateGameObject("Weight", go->transform());
        basket->m_ItemKGValueText =
            engine().CreateGameObject("Text", holder->transform())->AddComponent<eng::TextMesh>();
        game::LevelData level;
        level.gameLevelType = kind;
        basket->InitializeOnSpawn(eng::Quat::Euler({0, 0, -15}), nullptr, 0, 1, nullptr, milkTemplate, level);
        basket->SpawnOn(true);
        const bool challenge = kind == game::GameLevelType::CHALLENGE;
        EXPECT_EQ(holder->activeSelf(), challenge);
        EXPECT_EQ(basket->m_ItemKGValueText->text(), challenge ? "2.5 KG" : "");
        engine().DestroyImmediate(go);
    }
}

} // namespace
