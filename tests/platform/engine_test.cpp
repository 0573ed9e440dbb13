/*
 * Drives the engine frame by frame and checks callback order, object lifetime, lookups, cloning,
 * fixed steps, scenes and hooks. Recorder components append their callbacks to the global g_calls;
 * a test clears that log, runs Tick or RunFrames and compares the log with the exact sequence
 * expected. Adding a component to an active object wakes and enables it at once, while Start waits
 * for the frame loop. Within a frame the fixed steps come first, then Update, then LateUpdate, and
 * objects passed to Destroy are removed at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace eng;

namespace {

// The log is shared by all recorders and outlives each test's engine, so SetUp empties it. Entries
// have the form tag.Callback, which lets one list show the order between several objects.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    ENG_CLONEABLE(Recorder)
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    // The entry is logged before the hook runs, so whatever the hook causes, such as the Awake of
    // a new object, appears after this component's Update in the log.
    void Update() override {
        g_calls.push_back(tag_ + ".Update");
        if (onUpdate) onUpdate(this);
    }
    void FixedUpdate() override { g_calls.push_back(tag_ + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(tag_ + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(tag_ + ".Quit"); }
    std::string tag_;
    std::function<void(Recorder*)> onUpdate;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
    // Equal to the fixed step of 0.02 s, so a Tick(dt) at normal time scale yields one FixedUpdate
    // and the expected lists stay simple.
    static constexpr float dt = 0.02f;
};

TEST_F(EngineTest, CallbackOrderOverFirstFrames) {
    GameObject* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>("a");
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    engine.Tick(dt);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, ObjectMadeMidFrameStartsBeforeItsFirstFrameCallback) {
    GameObject* spawner = engine.CreateGameObject("s");
    auto* r = spawner->AddComponent<Recorder>("s");
    // Gets the spawner past its own Start, so the frame compared below holds just its per-frame
    // callbacks and those of the new object.
    engine.Tick(dt);
    g_calls.clear();
    r->onUpdate = [&](Recorder* self) {
        GameObject* child = engine.CreateGameObject("n");
        child->AddComponent<Recorder>("n");
        self->onUpdate = nullptr;
    };
    engine.Tick(dt);
    // Made during Update: awake at once, started before its LateUpdate, no Update that frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s.FixedUpdate", "s.Update", "n.Awake", "n.OnEnable", "n.Start",
                                                 "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* go = engine.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>("a");
    engine.Tick(dt);
    Handle<GameObject> h(go);
    Handle<Recorder> hr(r);
    g_calls.clear();
    r->onUpdate = [&](Recorder* self) { engine.Destroy(self->gameObject()); };
    engine.Tick(dt);
    // Update still finishes on a living object, but a.LateUpdate is missing: after Destroy the
    // component gets no further frame callbacks, just the two closing ones.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.OnDisable", "a.OnDestroy"}));
    // The raw pointers go and r dangle from here on. The handles are what can still be asked, and
    // they report that the object and its component are gone.
    EXPECT_FALSE(h);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
}

TEST_F(EngineTest, ImmediateDestroyRunsCallbacksNowAndCoversChildren) {
    GameObject* parent = engine.CreateGameObject("p");
    parent->AddComponent<Recorder>("p");
    GameObject* child = engine.CreateGameObject("c", parent->transform());
    child->AddComponent<Recorder>("c");
    Handle<GameObject> hc(child);
    g_calls.clear();
    engine.DestroyImmediate(parent);
    // The whole tree is disabled before the first OnDestroy runs, parent before child in both
    // passes. Code in OnDestroy can therefore count on its children having been disabled already.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(hc);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(EngineTest, ComponentDisablingItselfInACallbackStopsGettingFrames) {
    GameObject* go = engine.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>("a");
    r->onUpdate = [](Recorder* self) { self->SetEnabled(false); };
    engine.Tick(dt);
    // OnDisable runs inside SetEnabled, and the same frame's LateUpdate is skipped, which makes
    // this the last entry.
    EXPECT_EQ(g_calls.back(), "a.OnDisable");
    g_calls.clear();
    engine.Tick(dt);
    EXPECT_TRUE(g_calls.empty());
    r->onUpdate = nullptr;
    r->SetEnabled(true);
    engine.Tick(dt);
    // Start is not run twice.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Frame callbacks of their own only through a protected override or a base class's.
class ProtectedUpdate : public Component {
public:
    ENG_CLONEABLE(ProtectedUpdate)
    int updates = 0;

protected:
    void Update() override { ++updates; }
};
// Declares no Update of its own. A check that looked just at the members of the class itself would
// miss the inherited override and leave the component out of the frame.
class InheritsUpdate : public ProtectedUpdate {
public:
    ENG_CLONEABLE(InheritsUpdate)
};
class LateOnly : public Component {
public:
    ENG_CLONEABLE(LateOnly)
    void LateUpdate() override { g_calls.push_back("late"); }
};

TEST_F(EngineTest, FrameCallbacksKeepWakeOrderThroughDisablingAndChangesMadeMidList) {
    std::vector<Recorder*> r;
    // Creation order is wake order here, so the list to be kept is a, b, c, d.
    for (const char* tag : {"a", "b", "c", "d"})
        r.push_back(engine.CreateGameObject(tag)->AddComponent<Recorder>(tag));
    engine.Tick(dt);
    // Off and on again, b takes its old place, not the end.
    r[1]->SetEnabled(false);
    r[1]->SetEnabled(true);
    r[0]->SetEnabled(false);
    r[3]->SetEnabled(false);
    // During b's Update: a (earlier in the list) comes back for the next frame, d (later)
    // this frame already, and c, destroyed, gets nothing more.
    r[1]->onUpdate = [&](Recorder* self) {
        self->onUpdate = nullptr;
        r[0]->SetEnabled(true);
        r[3]->SetEnabled(true);
        engine.Destroy(r[2]->gameObject());
    };
    g_calls.clear();
    engine.Tick(dt);
    // Keeps entries that end in ".Update". The dot matters: "a.FixedUpdate" and "a.LateUpdate"
    // also end in "Update", but their last seven characters are "dUpdate" and "eUpdate".
    auto updates = [] {
        std::vector<std::string> u;
        for (const std::string& c : g_calls)
            if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) u.push_back(c);
        return u;
    };
    // The pass moves forward through the list and b is at work when the changes come: a's place is
    // already behind it, c is dropped, and d is still ahead.
    EXPECT_EQ(updates(), (std::vector<std::string>{"b.Update", "d.Update"}));
    g_calls.clear();
    engine.Tick(dt);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "d.Update"}));
}

TEST_F(EngineTest, FrameCallbacksReachProtectedInheritedAndCopiedOverrides) {
    auto* own = engine.CreateGameObject("own")->AddComponent<ProtectedUpdate>();
    auto* inherited = engine.CreateGameObject("inherited")->AddComponent<InheritsUpdate>();
    GameObject* late = engine.CreateGameObject("late");
    late->AddComponent<LateOnly>();
    // Copied before the first frame, while updates is still 0, so the copy must reach 2 by its own
    // callbacks.
    GameObject* copy = engine.Instantiate(inherited->gameObject());
    engine.Tick(dt);
    engine.Tick(dt);
    EXPECT_EQ(own->updates, 2);
    EXPECT_EQ(inherited->updates, 2);
    EXPECT_EQ(copy->GetComponent<InheritsUpdate>()->updates, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late", "late"}));
    // Many components leaving and coming back keep the lists whole.
    std::vector<GameObject*> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(engine.CreateGameObject("m"));
    for (GameObject* m : many)
        m->AddComponent<LateOnly>();
    engine.Tick(dt);
    for (size_t i = 0; i < many.size(); i += 2)
        engine.Destroy(many[i]);
    // Of 200 objects the 100 even ones are destroyed. Of the odd ones, 1, 5, 9 and so on up to 197
    // are switched off, 50 in number, which leaves 3, 7, 11 up to 199, another 50. The tick after
    // this also carries out the deferred destruction, so the count is taken one tick later.
    for (size_t i = 1; i < many.size(); i += 4)
        many[i]->SetActive(false);
    engine.Tick(dt); // compacts
    g_calls.clear();
    engine.Tick(dt);
    EXPECT_EQ(g_calls.size(), 1u + 50u) << "the first object and every other second one";
}

TEST_F(EngineTest, InactiveObjectWakesWhenActivated) {
    GameObject* go = engine.CreateGameObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    engine.Tick(dt);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    // Waking is tied to activation and not to the frame: both calls have run before another Tick.
    // Start is absent because no frame has followed yet.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(g_calls.back(), "a.OnDisable");
}

TEST_F(EngineTest, DisabledComponentIsAwokenButNotEnabledOrStarted) {
    GameObject* go = engine.CreateGameObject("a");
    // The object must be inactive before the component is added; on an active one AddComponent
    // would run OnEnable before SetEnabled(false) could prevent it.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    go->SetActive(true);
    engine.Tick(dt);
    // Awake depends on the object being active, whereas OnEnable and Start also need the component
    // itself to be enabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
}

TEST_F(EngineTest, PauseResumeAndQuitReachActiveComponents) {
    GameObject* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>("a");
    GameObject* off = engine.CreateGameObject("b");
    off->AddComponent<Recorder>("b");
    off->SetActive(false);
    g_calls.clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.Quit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
    EXPECT_TRUE(engine.quitting());
}

TEST_F(EngineTest, LookupsOnSelfChildrenAndParents) {
    GameObject* root = engine.CreateGameObject("root");
    GameObject* mid = engine.CreateGameObject("mid", root->transform());
    GameObject* leaf = engine.CreateGameObject("leaf", mid->transform());
    auto* onLeaf = leaf->AddComponent<Recorder>("leaf");
    auto* onRoot = root->AddComponent<Recorder>("root");
    EXPECT_EQ(root->GetComponent<Recorder>(), onRoot);
    // The searches in both directions begin with the object itself: leaf finds its own component,
    // while mid, which has none, gets the leaf's going down and the root's going up.
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), onLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), onLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), onRoot);
    // Switching mid off also hides leaf, whose own flag is untouched, because activity is
    // inherited from the parents. Passing true includes such objects.
    mid->SetActive(false);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), onLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The path is relative to root, and Find reaches objects that are inactive.
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST_F(EngineTest, FindByTypeAndTagSkipsTemplatesAndInactive) {
    GameObject* tpl = engine.CreateTemplate("tpl");
    tpl->AddComponent<Recorder>("tpl");
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(g_calls.empty());  // templates never wake
    GameObject* a = engine.CreateGameObject("a");
    a->SetTag("MAINCamera");
    auto* ra = a->AddComponent<Recorder>("a");
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), ra);
    EXPECT_EQ(engine.FindWithTag("MAINCamera"), a);
    a->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    // Asking for inactive objects as well brings back ra and not the template's component.
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true), ra);
    EXPECT_EQ(engine.FindWithTag("MAINCamera"), nullptr);
}

class Linked : public Component {
public:
    ENG_CLONEABLE(Linked)
    int value = 0;
    Handle<Transform> target;
    // The member copy leaves target pointing into the template. Remap exchanges it for the
    // matching transform in the copy; without this step the copy would act on the template's
    // child.
    void OnCloned(const CloneMap& map) override { target = map.Remap(target); }
};

TEST_F(EngineTest, InstantiateCopiesTreeValuesAndRemapsInnerReferences) {
    GameObject* tpl = engine.CreateTemplate("box");
    tpl->transform()->SetLocalPosition({1, 2, 3});
    auto* l = tpl->AddComponent<Linked>();
    l->value = 7;
    GameObject* lid = engine.CreateGameObject("lid", tpl->transform());
    lid->AddComponent<Recorder>("lid");
    l->target = Handle<Transform>(lid->transform());
    EXPECT_TRUE(g_calls.empty());

    GameObject* parent = engine.CreateGameObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* copy = engine.Instantiate(tpl, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "box");
    // The local position (1, 2, 3) is kept under the new parent at (10, 0, 0), which gives (11, 2,
    // 3) in the world.
    EXPECT_TRUE(Approximately(copy->transform()->position(), Vec3(11, 2, 3)));
    auto* cl = copy->GetComponent<Linked>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->value, 7);
    ASSERT_TRUE(cl->target);
    EXPECT_NE(cl->target.get(), lid->transform());
    EXPECT_EQ(cl->target->parent(), copy->transform());
    // These two entries come from the copied lid; the template's own lid has stayed asleep.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"lid.Awake", "lid.OnEnable"}));
}

TEST_F(EngineTest, NonCopyableComponentIsLoggedAndLeftOut) {
    // Lacks the ENG_CLONEABLE line that the other components have. The object is still copied,
    // just without this component.
    class Plain : public Component {};
    GameObject* tpl = engine.CreateTemplate("t");
    tpl->AddComponent<Plain>();
    // Has to exist before Instantiate, because the error is logged during that call.
    LogCapture log;
    GameObject* copy = engine.Instantiate(tpl);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can't be copied"));
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    GameObject* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>("a");
    auto count = [] { return std::count(g_calls.begin(), g_calls.end(), std::string("a.FixedUpdate")); };
    engine.RunFrames(10, 0.01f);  // 0.1 s -> 5 steps of 0.02 s
    EXPECT_EQ(count(), 5);
    g_calls.clear();
    // With scale 0 the frames go on but game time stands still: after 20 frames of 0.01 s, time
    // stays at 0.1 while unscaledTime reaches 0.2.
    engine.SetTimeScale(0);
    engine.RunFrames(10, 0.01f);
    EXPECT_EQ(count(), 0);
    EXPECT_NEAR(engine.time().unscaledTime, 0.2, 1e-6);
    EXPECT_NEAR(engine.time().time, 0.1, 1e-6);
    EXPECT_EQ(engine.time().frameCount, 20);
}

TEST_F(EngineTest, ScenesLoadAdditivelyAndPersistentObjectsSurvive) {
    int built = 0;
    engine.RegisterScene("Game", [&](Engine& e, Scene&) {
        ++built;
        e.CreateGameObject("inGame")->AddComponent<Recorder>("g");
    });
    GameObject* keep = engine.CreateGameObject("keep");
    engine.DontDestroyOnLoad(keep);
    GameObject* main = engine.CreateGameObject("mainOnly");
    Scene* loaded = nullptr;
    float lastProgress = -1;
    engine.LoadSceneAsync("Game", LoadSceneMode::Additive, [&](Scene* s) { loaded = s; },
                          [&](float p) { lastProgress = p; });
    engine.Tick(dt);
    // An asynchronous load takes two ticks: after the first the completion callback has not run,
    // and after the second the scene is built and progress stands at 1.
    EXPECT_EQ(loaded, nullptr);
    engine.Tick(dt);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(lastProgress, 1.0f);
    EXPECT_EQ(built, 1);
    EXPECT_NE(engine.Find("inGame"), nullptr);
    EXPECT_NE(engine.Find("mainOnly"), nullptr);
    bool unloaded = false;
    engine.UnloadSceneAsync("Game", [&](bool ok) { unloaded = ok; });
    engine.Tick(dt);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(engine.Find("inGame"), nullptr);
    // LoadScene finishes within the call, so no Tick is needed before looking. Single mode removes
    // mainOnly, but keep was marked with DontDestroyOnLoad and remains the same object.
    engine.LoadScene("Game", LoadSceneMode::Single);
    EXPECT_EQ(engine.Find("mainOnly"), nullptr);
    EXPECT_EQ(engine.Find("keep"), keep);
    (void)main;
}

TEST_F(EngineTest, UnknownSceneIsAnErrorNotACrash) {
    LogCapture log;
    // A non-null marker that is not dereferenced. Starting from nullptr, the check below would
    // pass even if the callback had not run.
    Scene* s = reinterpret_cast<Scene*>(1);
    engine.LoadSceneAsync("Nope", LoadSceneMode::Additive, [&](Scene* r) { s = r; });
    engine.RunFrames(2, dt);
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(EngineTest, HooksRunInOrderWithinTheirPhase) {
    std::vector<int> seen;
    engine.AddHook(Phase::Update, 10, [&] { seen.push_back(10); });
    int id = engine.AddHook(Phase::Update, 0, [&] { seen.push_back(0); });
    engine.AddHook(Phase::Update, 5, [&] { seen.push_back(5); });
    engine.Tick(dt);
    // The number given to AddHook decides, lowest first; the registration order was 10, 0, 5.
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 10}));
    engine.RemoveHook(id);
    seen.clear();
    engine.Tick(dt);
    EXPECT_EQ(seen, (std::vector<int>{5, 10}));
}

}  // namespace
