/*
 * Gives box tests a current level, a builder for boxes and two ways to listen to events. The
 * constructor creates a recorder object, on which all listening handlers are registered, and
 * installs a fresh level as the level system's current one. A test then calls MakeBox, initializes
 * the controller itself, and uses LoadLevel and Tap to send the events that set it going. What
 * comes out lands in `events` as names or in a Collect list as copies, while the fakes keep what
 * they were told in public fields.
 */
#pragma once
// Boxes built in a fresh engine: a root with its BaseBoxGrid, a child with the
// BoxConroller and its pick collider, and optional stand-ins for the kind components
// (lock visuals, ice layer, separator, timed display). Events of interest are written
// to one ordered list of short names, so a test can compare what a tap caused.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/box_hooks.h"
#include "game/boxes/box_movement_manager.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/input_events.h"
#include "platform/physics/physics.h"
#include "platform/services/remote_values.h"
#include "seam_fakes.h"

namespace box_test {

// Lock visuals whose video request the test ends by hand.
class FakeLock : public game::BoxLockVisuals {
public:
    // When set, requests are written here among the recorded events, so their order can be
    // compared. MakeBox points it at the fixture's list; null means requests are only counted.
    std::vector<std::string>* log = nullptr;
    // Both are empty until the first request, and calling an empty std::function throws. A later
    // request replaces them.
    std::function<void()> success, failure;
    int requests = 0, keysFound = 0;
    game::LockState shown = game::LockState::None;

    void Initialize(game::LockState s) override { shown = s; }
    void RewardedVideoBoxClicked(std::function<void()> ok, std::function<void()> fail) override {
        // Neither callback is called here, so a request stays in flight until the test calls
        // `success` or `failure`.
        ++requests;
        if (log) log->push_back("VideoRequest");
        success = std::move(ok);
        failure = std::move(fail);
    }
    void OnKeyFound() override { ++keysFound; }
};

// An ice layer of `states` taps.
class FakeIce : public game::BoxIceLayer {
public:
    // `states` is read on each query, so a test may change it after MakeBox. With 2 states the ice
    // still holds after one tap and is broken after the second.
    int states = 1, taps = 0;
    bool initialized = false;
    void Initialize() override { initialized = true; }
    void NextState() override { ++taps; }
    bool isIceBroken() const override { return taps >= states; }
};

class FakeSeparator : public game::BoxSeparator {
public:
    int volume = 0;
    std::string points;
    void Initialize(const std::string& p) override { points = p; }
    int GetSeparatorVolume() const override { return volume; }
};

class FakeTimedDisplay : public game::BoxTimedDisplay {
public:
    bool open = false;
    void Open() override { open = true; }
    void Close() override { open = false; }
};

// Tests fill this with designated initializers, which must follow the order of declaration, so
// reordering the fields breaks their calls.
struct BoxSpec {
    int rows = 2, columns = 4, floors = 2;
    float gridSize = 0.3f;
    game::BoxType type = game::BoxType::Big;
    bool lockVisuals = false;
    bool ice = false;
    int separatorVolume = -1; // -1: no separator component
    bool timedDisplay = false;
    eng::Vec3 rootPosition{};
};

// Plain pointers to objects that belong to the engine. Optional parts stay null unless the spec
// asked for them, and none of the pointers may be used once `root` is destroyed.
struct Box {
    eng::GameObject* root = nullptr;
    game::BaseBoxGrid* grid = nullptr;
    game::BoxConroller* controller = nullptr;
    FakeLock* lock = nullptr;
    FakeIce* ice = nullptr;
    FakeSeparator* separator = nullptr;
    FakeTimedDisplay* timed = nullptr;
};

class BoxTest : public FrameworkTest {
protected:
    BoxTest() {
        recorder_ = engine().CreateGameObject("recorder");
        level = std::make_shared<game::LevelData>();
        // The fixture and the level system share this level, so a test can edit `level` at any
        // time before the code reads it.
        game::Tovan::GetSystem<game::LevelSystem>()->currentLevel = level;
    }

    ~BoxTest() override {
        // The store is global, so it is taken out again, but only if this test put one in.
        if (remote_) eng::services::RemoteValueStore::SetInstance(nullptr);
    }

    // A remote value in force for the rest of the test.
    void SetRemote(const std::string& key, nlohmann::json value) {
        // Created on first use; further keys go into the same store.
        if (!remote_) {
            remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
            eng::services::RemoteValueStore::SetInstance(remote_);
        }
        remote_->SetValue(key, std::move(value));
    }

    game::LevelSystem* Levels() { return game::Tovan::GetSystem<game::LevelSystem>(); }
    void UseBonusLevel() {
        // Edits made to the previous level are lost, so call this before changing `level` and
        // before LoadLevel, which sends whatever `level` holds then.
        level = std::make_shared<game::BonusLevelData>();
        Levels()->currentLevel = level;
    }

    // Lock visuals and timed display are already in the hierarchy when the controller is added,
    // and no field is set for them; ice and separator are assigned to its fields afterwards.
    // Initialize is left to the test, which may first change fields.
    Box MakeBox(const BoxSpec& spec = {}) {
        Box b;
        b.root = engine().CreateGameObject("box");
        b.root->transform()->SetPosition(spec.rootPosition);
        b.grid = b.root->AddComponent<game::BaseBoxGrid>();
        // Rows run along Y, columns along X and floors along Z.
        b.grid->_sizeY = spec.rows;
        b.grid->_sizeX = spec.columns;
        b.grid->_sizeZ = spec.floors;
        b.grid->gridSize = spec.gridSize;
        b.grid->boxType = spec.type;
        eng::GameObject* child = engine().CreateGameObject("controller", b.root->transform());
        // Comes before the controller on the same object; nothing here assigns the controller's
        // pickCollider.
        child->AddComponent<eng::BoxCollider>();
        if (spec.lockVisuals) {
            b.lock = engine().CreateGameObject("chains", b.root->transform())->AddComponent<FakeLock>();
            b.lock->log = &events;
        }
        if (spec.timedDisplay)
            b.timed =
                engine().CreateGameObject("timed", b.root->transform())->AddComponent<FakeTimedDisplay>();
        b.controller = child->AddComponent<game::BoxConroller>();
        if (spec.ice) {
            b.ice = engine().CreateGameObject("ice", b.root->transform())->AddComponent<FakeIce>();
            b.controller->iceBoxController = b.ice;
        }
        // Zero still creates a separator, one with no volume; only a negative value leaves it out.
        if (spec.separatorVolume >= 0) {
            eng::GameObject* s = engine().CreateGameObject("separator", b.root->transform());
            b.separator = s->AddComponent<FakeSeparator>();
            b.separator->volume = spec.separatorVolume;
            b.controller->separatorController = b.separator;
            b.controller->m_SeparatorObject = s;
        }
        return b;
    }

    void LoadLevel() {
        game::EventManager::Send(game::LevelLoadedEvent::Create(level, game::LoadingType::None, 5));
    }

    // Writes each event of these kinds to `events` as the recorder hears it. Handlers run
    // newest first, so an event sent from inside another one's handler may come first.
    void RecordEvents() {
        Record<game::KeyNotFoundEvent>("KeyNotFound");
        Record<game::OnIceBoxClickedEvent>("IceClicked");
        Record<game::RewardedBoxAdNotReadyOrNotFullyWatchedEvent>("AdNotReady");
        Record<game::BoxControlInputEvent>("Input");
        Record<game::BoxOpenMovementEvent>("OpenMove");
        Record<game::BoxCloseMovementEvent>("CloseMove");
        Record<game::BoxReadyEvent>("Ready");
        Record<game::BoxUnreadyEvent>("Unready");
        Record<game::TutorialHideEvent>("TutorialHide");
        Record<game::TutorialShowEvent>("TutorialShow");
        // A toast is a hook call and not an event, so it is added to the list by hand, with its
        // text, to keep its place in the order.
        tidyup_test::Provide<tidyup_test::FakeToast>().show = [this](const std::string& text) {
            events.push_back("Toast:" + text);
        };
    }

    template <class T> void Record(const std::string& name) {
        // `name` is captured by copy because the argument is a temporary that is gone by the time
        // an event arrives.
        game::EventManager::RegisterHandler<T>(
            recorder_, [this, name](const T&) { events.push_back(name); }, &typeid(T));
    }

    // Every event of a kind, in sending order.
    template <class T> std::shared_ptr<std::vector<T>> Collect() {
        // The handler shares ownership of the vector, so the list goes on filling even if the
        // caller drops its pointer. That also keeps the address, used as the handler's key, from
        // being reused by a later list of the same kind.
        auto all = std::make_shared<std::vector<T>>();
        game::EventManager::RegisterHandler<T>(
            recorder_, [all](const T& e) { all->push_back(e); }, all.get());
        return all;
    }

    // Sends the open request straight to the controllers, with no touch or ray cast, so a disabled
    // collider does not stop it.
    void Tap(const Box& b) { game::EventManager::Send(game::BoxOpenEvent::Create(b.controller, b.grid)); }

    std::shared_ptr<game::LevelData> level;
    std::vector<std::string> events;

private:
    eng::GameObject* recorder_ = nullptr;
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
};

} // namespace box_test
