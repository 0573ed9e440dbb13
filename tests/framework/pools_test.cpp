/*
 * Checks that pool controllers take back what they spawned themselves, and that the registry finds
 * controllers by type. Each controller lists its live objects while the shared pool manager parks
 * and reuses the copies. Enabling and disabling a controller moves it in and out of the registry,
 * whose DespawnAll is passed on to the controllers it holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/pool_controllers.h"
#include "platform/core/log.h"

using namespace game;

namespace {

class Crate : public eng::Component {
public:
    ENG_CLONEABLE(Crate)
};

// Counts the calls before handing on to the base, so a test can tell whether the registry reached
// this controller even when its list was empty.
class CratePool : public BaseInGamePoolController<Crate> {
public:
    ENG_CLONEABLE(CratePool)
    int despawnAllCalls = 0;
    void DespawnAll() override {
        ++despawnAllCalls;
        BaseInGamePoolController::DespawnAll();
    }
};

// Same object type as CratePool but another controller type. The registry must keep the two apart,
// so its entries cannot depend on what is pooled.
class OtherPool : public BaseInGamePoolController<Crate> {
public:
    ENG_CLONEABLE(OtherPool)
};

class PoolsTest : public FrameworkTest {
protected:
    PoolsTest() {
        eng::GameObject* t = engine().CreateTemplate("Crate");
        crate = t->AddComponent<Crate>();
        registry = Tovan::GetSystem<GamePlayPoolSystem>();
    }

    template <class P> P* MakePool(const std::string& name) {
        return engine().CreateGameObject(name)->AddComponent<P>();
    }
    // A despawned object is switched off and kept, not destroyed, so its pointer stays usable and
    // the test can ask it for its state.
    static bool Parked(Crate* c) { return !c->gameObject()->activeSelf(); }

    Crate* crate = nullptr;
    GamePlayPoolSystem* registry = nullptr;
};

TEST_F(PoolsTest, SpawnListsAndDespawnReturnsOnlyOwnObjectsOnce) {
    CratePool* pool = MakePool<CratePool>("Pool");
    eng::Transform* parent = engine().CreateGameObject("Parent")->transform();
    Crate* a = pool->Spawn(crate, parent, false);
    Crate* b = pool->Spawn(crate, eng::Vec3{1, 2, 3}, eng::Quat::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform()->parent(), parent);
    EXPECT_EQ(b->transform()->position(), (eng::Vec3{1, 2, 3}));
    ASSERT_EQ(pool->SpawnedObjects().size(), 2u);

    // Not this controller's object: nothing changes.
    Crate* foreign = MakePool<OtherPool>("Other")->Spawn(crate, nullptr, false);
    // Covers the refused despawns below as well: ignoring an object that is not listed must not
    // log a warning.
    eng::LogCapture log;
    pool->Despawn(foreign);
    EXPECT_FALSE(Parked(foreign));
    EXPECT_EQ(pool->SpawnedObjects().size(), 2u);

    pool->Despawn(a);
    EXPECT_TRUE(Parked(a));
    ASSERT_EQ(pool->SpawnedObjects().size(), 1u);
    // The remaining entry moves up to the front, so the list has no gap after a removal.
    EXPECT_EQ(pool->SpawnedObjects()[0].get(), b);

    // A second despawn of the same object does nothing, even once the pool has handed the
    // parked copy out again to someone else.
    Crate* reused = eng::PoolManager::Instance().Spawn(crate);
    ASSERT_EQ(reused, a);
    // The object is active again and belongs to someone else, so its own state cannot show that
    // this call is stale. What protects it is the controller's list, which dropped it at the first
    // despawn.
    pool->Despawn(a);
    EXPECT_FALSE(Parked(reused));
    EXPECT_EQ(pool->SpawnedObjects().size(), 1u);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

TEST_F(PoolsTest, DespawnAllParksEverythingOnceAndEmptiesTheList) {
    CratePool* pool = MakePool<CratePool>("Pool");
    pool->DespawnAll(); // empty: nothing to do
    std::vector<Crate*> spawned;
    for (int i = 0; i < 3; ++i)
        spawned.push_back(pool->Spawn(crate, nullptr, false));
    std::vector<Crate*> order;
    // The listener sees each object as it is parked, which gives both the order and the number of
    // despawns.
    eng::PoolManager::Instance().AddDespawnListener(
        [&](eng::GameObject* go, const eng::GameObject*) { order.push_back(go->GetComponent<Crate>()); });
    pool->DespawnAll();
    // Objects are parked in the order they were spawned. Comparing the full lists also catches one
    // that is skipped or parked twice.
    EXPECT_EQ(order, spawned);
    EXPECT_TRUE(pool->SpawnedObjects().empty());
    // The list is empty by now, so the second call parks nothing and the count stays at 3.
    pool->DespawnAll();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PoolsTest, RegistryKeepsOneControllerPerTypeWhileEnabled) {
    CratePool* first = MakePool<CratePool>("First");
    CratePool* second = MakePool<CratePool>("Second");
    OtherPool* other = MakePool<OtherPool>("Other");
    // Three controllers exist but two types. The first CratePool keeps the entry and the second is
    // ignored.
    EXPECT_EQ(registry->registeredCount(), 2u);
    EXPECT_EQ(registry->GetPoolManager<CratePool>(), first);
    EXPECT_EQ(registry->GetPoolManager<OtherPool>(), other);

    // The level unload reaches the registered controllers only.
    first->Spawn(crate, nullptr, false);
    // A controller without an entry can still spawn, but its objects are not reached by the
    // registry and stay active.
    Crate* unlisted = second->Spawn(crate, nullptr, false);
    registry->DespawnAll();
    EXPECT_EQ(first->despawnAllCalls, 1);
    EXPECT_EQ(second->despawnAllCalls, 0);
    EXPECT_FALSE(Parked(unlisted));

    // The ignored newcomer going away does not take the first one's entry with it.
    second->SetEnabled(false);
    EXPECT_EQ(registry->GetPoolManager<CratePool>(), first);
    registry->DespawnAll();
    EXPECT_EQ(first->despawnAllCalls, 2);

    // Once the first leaves, its type is free for another controller.
    first->SetEnabled(false);
    EXPECT_EQ(registry->GetPoolManager<CratePool>(), nullptr);
    // A controller registers when it is enabled, so one that was ignored earlier gets another
    // chance by being switched off and on.
    second->SetEnabled(true);
    EXPECT_EQ(registry->GetPoolManager<CratePool>(), second);
    // Destroying an enabled controller has to clear its entry too, or the registry would hand out
    // a dangling pointer. The one left over is the OtherPool.
    engine().DestroyImmediate(second->gameObject());
    EXPECT_EQ(registry->GetPoolManager<CratePool>(), nullptr);
    EXPECT_EQ(registry->registeredCount(), 1u);
}

TEST_F(PoolsTest, WinEffectSpawnsItsTemplateAtThePose) {
    eng::GameObject* fxTemplate = engine().CreateTemplate("WinFX");
    auto* fx = fxTemplate->AddComponent<eng::ParticleSystem>();
    auto* pool = MakePool<WinFXPoolController>("WinFXPool");
    EXPECT_EQ(pool->SetWinFx({0, 0, 0}, eng::Quat::Identity()), nullptr); // no template set
    pool->winFXPrefab = fx;
    const eng::Quat turn = eng::Quat::Euler({0, 90, 0});
    eng::ParticleSystem* spawned = pool->SetWinFx({1, 0, 2}, turn);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(spawned, fx);
    EXPECT_EQ(spawned->transform()->position(), (eng::Vec3{1, 0, 2}));
    // Compared by the angle between the two rotations, with a small tolerance, because the
    // components may differ by rounding.
    EXPECT_NEAR(eng::Quat::Angle(spawned->transform()->rotation(), turn), 0.0f, 1e-3f);
    EXPECT_EQ(registry->GetPoolManager<WinFXPoolController>(), pool);
    // The effect is listed like any other spawned object, so the registry's clearing parks it as
    // well.
    registry->DespawnAll();
    EXPECT_FALSE(spawned->gameObject()->activeSelf());
}

} // namespace
