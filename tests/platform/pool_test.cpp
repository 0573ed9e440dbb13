#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/pool/pool.h"

using namespace eng;

namespace {

std::vector<std::string> g_events;

class Probe : public Component, public IPoolable {
public:
    explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
    ENG_CLONEABLE(Probe)
    void Awake() override { g_events.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag_ + ".OnEnable"); }
    void OnDisable() override { g_events.push_back(tag_ + ".OnDisable"); }
    void OnSpawned() override {
        g_events.push_back(tag_ + ".OnSpawned");
        ++spawns;
    }
    void OnDespawned() override { g_events.push_back(tag_ + ".OnDespawned"); }
    std::string tag_;
    int spawns = 0;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        coin = engine.CreateTemplate("Coin");
        coin->AddComponent<Probe>("root");
        GameObject* child = engine.CreateGameObject("Sparkle", coin->transform());
        child->AddComponent<Probe>("child");
        coin->transform()->SetLocalPosition({1, 2, 3});
        coin->transform()->SetLocalEulerAngles({0, 90, 0});
        coin->transform()->SetLocalScale({2, 2, 2});
        gem = engine.CreateTemplate("Gem");
        parent = engine.CreateGameObject("Level")->transform();
        parent->SetPosition({10, 0, 0});
    }
    Engine engine;
    PoolManager& pools = PoolManager::Instance();
    GameObject* coin = nullptr;
    GameObject* gem = nullptr;
    Transform* parent = nullptr;
};

TEST_F(PoolTest, DespawnParksAndSpawnReusesTheSameCopy) {
    GameObject* a = pools.Spawn(coin, parent);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), parent);
    EXPECT_TRUE(pools.IsSpawned(a));
    EXPECT_EQ(pools.SpawnedCount(coin), 1);

    pools.Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pools.parkingRoot());
    EXPECT_FALSE(pools.IsSpawned(a));
    EXPECT_TRUE(pools.IsPooled(a));
    EXPECT_EQ(pools.ParkedCount(coin), 1);

    EXPECT_EQ(pools.Spawn(coin, parent), a) << "a parked copy is reused";
    GameObject* b = pools.Spawn(coin, parent);
    EXPECT_NE(b, a);
    GameObject* g = pools.Spawn(gem);
    EXPECT_EQ(pools.SpawnedCount(coin), 2);
    EXPECT_EQ(pools.SpawnedCount(gem), 1);
    EXPECT_EQ(pools.SpawnedCount(), 3);
    EXPECT_EQ(g->scene(), engine.activeScene()) << "a parentless spawn lands in the active scene";
    EXPECT_EQ(g->transform()->parent(), nullptr);

    // The typed form hands back the copy's component.
    Probe* p = pools.Spawn(coin->GetComponent<Probe>(), parent);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(pools.IsSpawned(p->gameObject()));
}

TEST_F(PoolTest, ReusedCopyGetsTheOriginalsPoseBack) {
    GameObject* a = pools.Spawn(coin, parent);
    EXPECT_TRUE(Approximately(a->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Approximately(a->transform()->position(), {11, 2, 3}));
    a->transform()->SetLocalPosition({-5, -5, -5});
    a->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});
    a->transform()->SetLocalEulerAngles({45, 0, 0});
    pools.Despawn(a);

    ASSERT_EQ(pools.Spawn(coin, parent), a);
    EXPECT_TRUE(Approximately(a->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Approximately(a->transform()->localRotation(), Quat::Euler(0, 90, 0)));
    EXPECT_TRUE(Approximately(a->transform()->localScale(), {2, 2, 2}));
    pools.Despawn(a);

    ASSERT_EQ(pools.Spawn(coin, parent, /*worldPositionStays=*/true), a);
    EXPECT_TRUE(Approximately(a->transform()->position(), {1, 2, 3}))
        << "the original's pose taken as world pose";
    pools.Despawn(a);

    Quat turn = Quat::Euler(0, 0, 30);
    ASSERT_EQ(pools.Spawn(coin, Vec3{4, 5, 6}, turn, parent), a);
    EXPECT_TRUE(Approximately(a->transform()->position(), {4, 5, 6}));
    EXPECT_TRUE(Approximately(a->transform()->rotation(), turn));
    EXPECT_TRUE(Approximately(a->transform()->localScale(), {2, 2, 2}));
}

TEST_F(PoolTest, DespawnIsIdempotentAndForeignObjectsAreDestroyed) {
    GameObject* a = pools.Spawn(coin, parent);
    pools.Despawn(a);
    g_events.clear();
    pools.Despawn(a);
    EXPECT_TRUE(g_events.empty()) << "a second despawn runs no hooks";
    EXPECT_EQ(pools.ParkedCount(coin), 1) << "and does not park the copy twice";
    GameObject* x = pools.Spawn(coin, parent);
    GameObject* y = pools.Spawn(coin, parent);
    EXPECT_NE(x, y);

    GameObject* stranger = engine.CreateGameObject("Stranger");
    Handle<GameObject> h(stranger);
    LogCapture log;
    pools.Despawn(stranger);
    pools.Despawn(static_cast<GameObject*>(nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stranger"));
    engine.Tick(0.02f);
    EXPECT_TRUE(h.IsGone());
}

TEST_F(PoolTest, DespawnAllEverythingOrOneOriginal) {
    std::vector<Handle<GameObject>> coins;
    for (int i = 0; i < 3; ++i)
        coins.emplace_back(pools.Spawn(coin, parent));
    Handle<GameObject> g(pools.Spawn(gem, parent));

    pools.DespawnAll(gem);
    EXPECT_EQ(pools.SpawnedCount(gem), 0);
    EXPECT_EQ(pools.SpawnedCount(coin), 3);
    g_events.clear();
    pools.DespawnAll();
    EXPECT_EQ(pools.SpawnedCount(), 0);
    EXPECT_EQ(pools.ParkedCount(coin), 3);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "root.OnDespawned"), 3);
    g_events.clear();
    pools.DespawnAll();
    pools.DespawnAll(coin);
    EXPECT_TRUE(g_events.empty()) << "nothing left to despawn";
}

TEST_F(PoolTest, HooksRunInOrderOnObjectAndChildren) {
    pools.AddSpawnListener(
        [&](GameObject*, const GameObject* o) { g_events.push_back("pool.spawned " + o->name()); });
    pools.AddDespawnListener(
        [&](GameObject*, const GameObject* o) { g_events.push_back("pool.despawned " + o->name()); });

    GameObject* a = pools.Spawn(coin, parent);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                                        "root.OnSpawned", "child.OnSpawned", "pool.spawned Coin"}));
    g_events.clear();
    pools.Despawn(a);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"root.OnDespawned", "child.OnDespawned", "pool.despawned Coin",
                                        "root.OnDisable", "child.OnDisable"}));
    g_events.clear();
    pools.Spawn(coin, parent);
    EXPECT_EQ(g_events, (std::vector<std::string>{"root.OnEnable", "child.OnEnable", "root.OnSpawned",
                                                  "child.OnSpawned", "pool.spawned Coin"}))
        << "a reused copy is not awoken again";
}

TEST_F(PoolTest, ListenerOfADestroyedOwnerIsSkipped) {
    GameObject* owner = engine.CreateGameObject("Owner");
    int calls = 0;
    pools.AddSpawnListener([&](GameObject*, const GameObject*) { ++calls; }, Handle<Object>(owner));
    int id = pools.AddSpawnListener([&](GameObject*, const GameObject*) { calls += 100; });
    pools.Spawn(gem);
    EXPECT_EQ(calls, 101);
    engine.DestroyImmediate(owner);
    pools.RemoveListener(id);
    pools.Spawn(gem);
    EXPECT_EQ(calls, 101);
}

TEST_F(PoolTest, PrewarmedCopiesWakeOnlyWhenSpawned) {
    pools.Prewarm(coin, 2);
    EXPECT_EQ(pools.ParkedCount(coin), 2);
    EXPECT_TRUE(g_events.empty()) << "parked copies get no callbacks";
    GameObject* a = pools.Spawn(coin, parent);
    EXPECT_EQ(g_events.front(), "root.Awake");
    EXPECT_EQ(pools.ParkedCount(coin), 1);
    EXPECT_TRUE(pools.IsSpawned(a));
}

TEST_F(PoolTest, ParkedCopiesOutliveSceneChangesSpawnedOnesDieWithTheirScene) {
    engine.RegisterScene("Next", [](Engine&, Scene&) {});
    Handle<GameObject> parked(pools.Spawn(coin));
    pools.Despawn(parked.get());
    Handle<GameObject> live(pools.Spawn(gem));
    ASSERT_EQ(live->scene(), engine.activeScene());

    engine.LoadScene("Next");
    EXPECT_FALSE(parked.IsGone()) << "the pool root survives the scene change";
    EXPECT_TRUE(live.IsGone()) << "a spawned copy belongs to its scene";
    EXPECT_EQ(pools.SpawnedCount(gem), 0);
    EXPECT_EQ(pools.Spawn(coin), parked.get());
    GameObject* fresh = pools.Spawn(gem);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    EXPECT_EQ(fresh->scene(), engine.activeScene());
}

} // namespace
