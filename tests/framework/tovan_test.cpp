/*
 * Runs a Tovan locator inside the fixture's engine and checks the order in which its systems
 * start, how a fetch finds or makes a system, and what destroying or quitting leaves behind. Probe
 * systems append each start-up or shutdown step to one shared log, and most checks compare that
 * log, or a filtered part of it, with an exact sequence. Components are added to an inactive
 * object, so activating it is the single moment at which start-up runs. The save system serves as
 * a second witness: a probe's saved field shows whether its last value reached the store. A
 * separate test covers the circular list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/circular_list.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "platform/core/log.h"

using namespace game;

namespace {

// Shared by the probes of one test and cleared by the fixture's constructor. Some tests clear it
// again after set-up, so that the steps they compare are just those of the action under test.
std::vector<std::string> g_log;

// A system that logs its start-up steps; the priority is set before the object wakes.
template <int Id> class Probe : public BaseSystem<Probe<Id>> {
public:
    int priority = 0;
    int field = 0;
    // Runs after the WarmUp entry is written, so whatever it sets off appears later in the log
    // than its own system's warm-up.
    std::function<void()> onWarmUp;

    int GetPriority() override { return priority; }
    void WarmUp() override {
        g_log.push_back(Name() + ".WarmUp");
        if (onWarmUp) onWarmUp();
    }
    void SetDefaults() override { g_log.push_back(Name() + ".SetDefaults"); }
    void Initialize() override { g_log.push_back(Name() + ".Initialize"); }
    void DeInitialize() override { g_log.push_back(Name() + ".DeInitialize"); }
    void PostLoad() override { g_log.push_back(Name() + ".PostLoad"); }
    // Probe<1> keeps its field under "Test.Probe1", which lets a test read or overwrite the stored
    // copy without touching the component.
    void SavedFields(SavedFieldVisitor& v) override { v("Test.Probe" + std::to_string(Id), field); }

    static std::string Name() { return "S" + std::to_string(Id); }
};

class TovanTest : public FrameworkTest {
protected:
    // The log is a global and outlives a test, so leftovers would otherwise shift the exact
    // sequences compared here.
    TovanTest() { g_log.clear(); }

    // Builds the locator's object the way a scene does: every component in place before any wakes.
    template <class... Systems> eng::GameObject* MakeLocator(const std::vector<int>& priorities) {
        eng::GameObject* go = engine().CreateGameObject("Framework");
        // Inactive while components are added: otherwise the locator could wake before the probes
        // exist or have their priorities.
        go->SetActive(false);
        go->AddComponent<Tovan>();
        // A fold over the comma operator runs left to right, so the index follows component order.
        // Fewer priorities than systems makes at() throw instead of leaving a probe at 0.
        size_t i = 0;
        ((go->AddComponent<Systems>()->priority = priorities.at(i++)), ...);
        go->SetActive(true);
        return go;
    }

    // Picks the entries ending in the step, in log order. The leading dot matters: ".Initialize"
    // matches "S0.Initialize" but not "S0.DeInitialize".
    static std::vector<std::string> Only(const std::string& step) {
        std::vector<std::string> out;
        for (const auto& s : g_log)
            if (s.size() > step.size() && s.compare(s.size() - step.size(), step.size(), step) == 0)
                out.push_back(s);
        return out;
    }
};

struct OrderCase {
    const char* name;
    std::vector<int> priorities; // of S0..S3 in component order
    std::vector<std::string> warmUps;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class TovanOrderTest : public TovanTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TovanOrderTest, WarmsUpFirstOfEachPriorityDescendingThenInitsInComponentOrder) {
    // Four probes in a fixed component order; the priorities are the part that varies between
    // cases.
    MakeLocator<Probe<0>, Probe<1>, Probe<2>, Probe<3>>(GetParam().priorities);
    EXPECT_EQ(Only(".WarmUp"), GetParam().warmUps);
    EXPECT_EQ(Only(".Initialize"),
              (std::vector<std::string>{"S0.Initialize", "S1.Initialize", "S2.Initialize", "S3.Initialize"}));
    // Every warm-up runs before any system starts.
    EXPECT_EQ(g_log.size(), GetParam().warmUps.size() + 4 * 2);
    // Four systems add two entries each after the warm-ups. For "Equal" that is 2 + 8 = 10
    // entries, with S0.SetDefaults at index 2, right behind the last warm-up.
    EXPECT_EQ(g_log[GetParam().warmUps.size()], "S0.SetDefaults");
}

// In "Equal", S0 stands for priority 97 and S2 for 0, so S1 and S3 get no warm-up. In "Negative",
// 5 comes before 0, while -1 and -7 are passed over. "AllNegative" therefore expects no warm-up,
// yet the four systems still start.
INSTANTIATE_TEST_SUITE_P(Priorities, TovanOrderTest,
                         ::testing::Values(OrderCase{"Equal", {97, 97, 0, 0}, {"S0.WarmUp", "S2.WarmUp"}},
                                           OrderCase{"Negative", {0, -1, 5, -7}, {"S2.WarmUp", "S0.WarmUp"}},
                                           OrderCase{"InBetween",
                                                     {0, 50, 100, 97},
                                                     {"S2.WarmUp", "S3.WarmUp", "S1.WarmUp", "S0.WarmUp"}},
                                           OrderCase{"AllNegative", {-1, -2, -3, -4}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TovanTest, SystemFetchedDuringWarmUpStartsFullyThenAndItsLaterInitDoesNothing) {
    eng::GameObject* go = engine().CreateGameObject("Framework");
    go->SetActive(false);
    go->AddComponent<Tovan>();
    auto* first = go->AddComponent<Probe<0>>();
    first->priority = 100;
    auto* fetched = go->AddComponent<Probe<1>>();
    Probe<1>* got = nullptr;
    // The lambda runs inside SetActive(true) below, while S0 warms up and before the locator has
    // started S1 itself.
    first->onWarmUp = [&] { got = Tovan::GetSystem<Probe<1>>(); };
    go->SetActive(true);

    EXPECT_EQ(got, fetched);
    // S1's two start steps come in the middle of the warm-up phase and do not recur when the later
    // pass reaches it. Being fetched early does not cost it its own warm-up.
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.WarmUp", "S1.SetDefaults", "S1.Initialize",
                                               // S1 is also the first priority-0 system
                                               "S1.WarmUp", "S0.SetDefaults", "S0.Initialize"}));
    EXPECT_EQ(Tovan::GetSystem<Probe<0>>(), first);
}

TEST_F(TovanTest, MissMakesAnObjectNamedAfterTheTypeCarryingAStartedSystem) {
    SaveSystem* save = Tovan::GetSystem<SaveSystem>();
    ASSERT_NE(save, nullptr);
    eng::GameObject* go = engine().Find("SaveSystem");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<SaveSystem>(), save);
    EXPECT_TRUE(save->isInitialized());
    EXPECT_NE(save->saveData(), nullptr); // its start read the disk
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>(), save);
    // One object in total: the repeated fetch reused the first, and no object was made for a
    // locator.
    EXPECT_EQ(engine().objectCount(), 1u);
}

TEST_F(TovanTest, MissFindsASceneSystemBeforeMakingOne) {
    auto* placed = engine().CreateGameObject("Placed")->AddComponent<Probe<2>>();
    EXPECT_EQ(Tovan::GetSystem<Probe<2>>(), placed);
    EXPECT_EQ(engine().Find("Probe<2>"), nullptr);
}

TEST_F(TovanTest, SecondLocatorLogsAnErrorAndRemovesItselfWhileTheFirstKeepsAnswering) {
    MakeLocator<Probe<0>>({0});
    auto* first = Tovan::GetSystem<Probe<0>>();

    // Captured from here on, so the message can only come from the second locator.
    eng::LogCapture log;
    eng::GameObject* later = engine().CreateGameObject("Later");
    later->AddComponent<Tovan>();
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Error, "Another instance of 'Tovan' already exists! Destroying self..."));
    // One frame passes before the check, as the removal need not have taken effect when
    // AddComponent returns.
    engine().Tick(0.02f);
    EXPECT_EQ(later->GetComponent<Tovan>(), nullptr);
    EXPECT_TRUE(Tovan::HasInstance());
    EXPECT_EQ(Tovan::GetSystem<Probe<0>>(), first);
}

TEST_F(TovanTest, DestroyedSystemIsUnregisteredSavedOnceAndThenLeftOutOfLaterWrites) {
    eng::GameObject* go = MakeLocator<Probe<0>, Probe<1>>({0, 0});
    auto* doomed = go->GetComponent<Probe<1>>();
    auto* save = Tovan::GetSystem<SaveSystem>();
    doomed->field = 7;
    size_t before = SaveSystem::SavableCount();
    // Drops the start-up entries, leaving the shutdown step as the sole thing the next comparison
    // can see.
    g_log.clear();

    engine().DestroyImmediate(doomed);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S1.DeInitialize"}));
    EXPECT_EQ(Tovan::FindRegistered<Probe<1>>(), nullptr);
    EXPECT_EQ(save->Get<int>("Test.Probe1"), 7); // its last copy into the store
    EXPECT_EQ(SaveSystem::SavableCount(), before - 1);

    // The key now belongs to whoever writes it; the gone system never overwrites it.
    save->Set("Test.Probe1", 3);
    // This write gathers the fields of the systems still listed. Had the destroyed one stayed
    // listed, its 7 would replace the 3 set just above.
    save->PersistAllSavedData();
    EXPECT_EQ(save->Get<int>("Test.Probe1"), 3);
}

TEST_F(TovanTest, SystemsDestroyedWhileQuittingKeepTheStoreUntouched) {
    eng::GameObject* go = MakeLocator<Probe<0>>({0});
    auto* sys = go->GetComponent<Probe<0>>();
    auto* save = Tovan::GetSystem<SaveSystem>();
    sys->field = 9;
    g_log.clear();

    // After quitting, the locator already reports no instance, so the destroyed system neither
    // logs a shutdown step nor copies its 9 into the store.
    engine().Quit();
    EXPECT_FALSE(Tovan::HasInstance());
    engine().DestroyImmediate(sys);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(save->Get<int>("Test.Probe0"), 0);
}

TEST_F(TovanTest, DestroyingTheLocatorShutsItDown) {
    eng::GameObject* go = MakeLocator<Probe<0>>({0});
    EXPECT_TRUE(Tovan::HasInstance());
    EXPECT_TRUE(Tovan::IsInitialized());
    engine().DestroyImmediate(go);
    EXPECT_FALSE(Tovan::HasInstance());
    EXPECT_FALSE(Tovan::IsInitialized());
    eng::LogCapture log;
    // Asking again after destruction gives null and a warning; it does not bring a new locator to
    // life.
    EXPECT_EQ(Tovan::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "Singleton Instance 'Tovan' already destroyed. Returning null."));
}

// Positions run from 0 to size - 1. GetFront(2) in a list of three wraps to index 0, and
// GetBack(0) wraps to index 2. A single element is its own neighbour on both sides, and an empty
// list has no valid position at all.
TEST(CircularListTest, NeighboursWrapAroundAndBadPositionsThrow) {
    CircularList<int> list{10, 20, 30};
    EXPECT_EQ(list.GetFront(0), 20);
    EXPECT_EQ(list.GetFront(2), 10);
    EXPECT_EQ(list.GetBack(0), 30);
    EXPECT_EQ(list.GetBack(2), 20);
    EXPECT_THROW(list.GetFront(3), std::out_of_range);
    CircularList<int> one{5};
    EXPECT_EQ(one.GetFront(0), 5);
    EXPECT_EQ(one.GetBack(0), 5);
    CircularList<int> empty;
    EXPECT_THROW(empty.GetBack(0), std::out_of_range);
}

} // namespace
