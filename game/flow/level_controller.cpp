/*
 * Runs a level load as one coroutine and keeps loads from overlapping. LoadLevel checks the
 * level's type, picks the window mode and starts LoadRoutine, which takes a ticket from a queue
 * shared by the controllers and waits until it is the lowest one live. The routine then unloads
 * the previous level, opens the scene and passes to OnSceneLevelLoaded, which awaits the build
 * hook and announces the result. The default controller's hooks drive the scene's spawners in
 * order. The level system hears of each step through ILevelLifecycle, or events go out when that
 * interface cannot be found.
 */
#include "game/flow/level_controller.h"

#include <algorithm>

#include "game/economy/shop_preview.h"
#include "game/flow/level_spawn.h"
#include "game/framework/app_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/pool_controllers.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

// ---- load queue ----

std::set<int>& LevelLoadQueue::live() {
    return GameWide<State>().tickets;
}

// Tickets count up from 1, so a later request holds a higher number and the sorted set doubles as
// the order of arrival.
int LevelLoadQueue::Take() {
    int t = GameWide<State>().next++;
    live().insert(t);
    return t;
}

void LevelLoadQueue::Release(int ticket) {
    live().erase(ticket);
}

// begin() is the lowest ticket, hence the oldest. With 1, 2 and 3 live only 1 may run; if 2 is
// released while it waits, 3 follows directly once 1 goes. The empty check comes first because
// begin() of an empty set must not be read.
bool LevelLoadQueue::IsTurn(int ticket) {
    return !live().empty() && *live().begin() == ticket;
}

namespace {

// Holds a turn for as long as the load routine's frame lives, so a stopped load
// never keeps the next one waiting.
class LoadTicket {
public:
    LoadTicket() : ticket_(LevelLoadQueue::Take()) {}
    ~LoadTicket() { LevelLoadQueue::Release(ticket_); }
    // A copy would release the same ticket a second time, and the earlier release would let the
    // next load start while this one still runs.
    LoadTicket(const LoadTicket&) = delete;
    LoadTicket& operator=(const LoadTicket&) = delete;
    int value() const { return ticket_; }

private:
    int ticket_;
};

// Counts a controller's loads under way; the controller may be gone when it ends.
class PendingCount {
public:
    PendingCount(int& count, eng::Handle<eng::Component> owner) : count_(count), owner_(std::move(owner)) {
        ++count_;
    }
    ~PendingCount() {
        // count_ refers to a member of the owner, so it may be touched only while the handle still
        // finds the owner.
        if (owner_) --count_;
    }
    PendingCount(const PendingCount&) = delete;
    PendingCount& operator=(const PendingCount&) = delete;

private:
    int& count_;
    eng::Handle<eng::Component> owner_;
};

// Null when no level system is registered or the registered one does not implement the interface.
// The two functions below then send an event instead.
ILevelLifecycle* Lifecycle() {
    return dynamic_cast<ILevelLifecycle*>(Tovan::FindRegistered<LevelSystem>());
}

void TellUnloaded() {
    if (ILevelLifecycle* sink = Lifecycle()) {
        sink->LevelUnLoaded();
        return;
    }
    EventManager::Send(LevelUnloadedEvent::Create());
}

void TellLoaded(std::shared_ptr<ILevel> level, LoadingType type) {
    if (ILevelLifecycle* sink = Lifecycle()) {
        sink->LevelLoaded(std::move(level), type);
        return;
    }
    // With no level system registered, the event carries 0 as the highest level.
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    EventManager::Send(LevelLoadedEvent::Create(std::shared_ptr<const ILevel>(std::move(level)), type,
                                                levels ? levels->highestLevelNumber : 0));
}

eng::Handle<LoadingWindow> FindLoadingWindow() {
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    return eng::Handle<LoadingWindow>(windows ? windows->ForceGet<LoadingWindow>() : nullptr);
}

ISceneSystem* Scenes() {
    return Tovan::FindRegistered<SceneSystem>();
}

// The first game scene of the scene system, when there is one.
SceneReference FirstGameScene() {
    ISceneSystem* scenes = Scenes();
    if (!scenes || scenes->GameScenes().empty()) return {};
    return scenes->GameScenes().front();
}

} // namespace

// ---- base controller ----

template <class T>
void BaseLevelController<T>::LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) {
    // A null level fails this cast too and is logged with ID 0. Returning here leaves the
    // first-open flag set for the next level that fits.
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(level);
    if (!typed) {
        eng::Log::ErrorF("{0} cannot build level {1}: it is not a {2}", eng::ShortTypeName(typeid(*this)),
                         level ? level->ID() : 0, eng::ShortTypeName<T>());
        return;
    }
    LoadingType type = LoadingType::InOnly;
    // The flag is used up at the request, not when the load gets its turn: of two loads asked for
    // in a row, the first gets None and the second InOnly.
    if (sessionFirstOpen()) {
        sessionFirstOpen() = false;
        type = LoadingType::None;
    }
    // The previous controller may be destroyed while this load waits, hence a handle. The separate
    // flag keeps the fact that there was one, which an empty handle could not tell.
    eng::Handle<eng::Component> prev(dynamic_cast<eng::Component*>(previous));
    eng::StartRoutine(this, LoadRoutine(std::move(typed), type, prev, previous != nullptr));
}

template <class T>
eng::Routine BaseLevelController<T>::LoadRoutine(std::shared_ptr<T> level, LoadingType type,
                                                 eng::Handle<eng::Component> previous, bool hasPrevious) {
    // Set up before the wait for a turn, so IsLoading() is already true for a load that is only
    // queued.
    PendingCount pending(pendingLoads_, eng::Handle<eng::Component>(this));
    LoadTicket ticket;
    if (!LevelLoadQueue::IsTurn(ticket.value())) {
        eng::Log::WarningF("Level {0} was asked for while another level loads; it loads after that one",
                           level->ID());
        const int mine = ticket.value();
        eng::RoutineWait turn = eng::WaitUntil([mine] { return LevelLoadQueue::IsTurn(mine); });
        co_await std::move(turn);
    }
    // Taken only now: a load that waited must not change the level another load builds.
    currentLevel = level;

    eng::Handle<LoadingWindow> window = FindLoadingWindow();
    eng::Routine appear = AppearLoadingWindow(window.get(), type);
    co_await std::move(appear);

    // If the previous controller has gone meanwhile, its unload is skipped, but the shop preview
    // is still taken down and the unload still announced further on.
    if (hasPrevious) {
        if (auto* prev = dynamic_cast<ILevelController*>(previous.get())) {
            eng::Routine unload = prev->UnLoadLevelAssetsAndConfiguration();
            co_await std::move(unload);
        }
        if (ShopPreviewController* preview = ShopPreviewController::Find()) preview->DeInitialize();
    }
    // Placed after the unload, when the old level's objects have been let go, and before the new
    // level is built.
    if (auto* app = Tovan::FindRegistered<AppSystem>()) {
        eng::Routine clean = app->CleanMemory();
        co_await std::move(clean);
    }
    if (hasPrevious) {
        eng::Log::InfoF("Previous level controller: {0}",
                        previous ? eng::ShortTypeName(typeid(*previous.get())) : std::string("gone"));
        TellUnloaded();
    }

    ISceneSystem* scenes = Scenes();
    // This routine never closes the scene, so a later level normally finds it open and skips the
    // load.
    if (!sceneReference.ScenePath().empty() && scenes && !scenes->IsSceneOpen(sceneReference.ScenePath())) {
        // The flag is shared with the callback, which may run after this routine has been stopped
        // and its frame is gone.
        auto loaded = std::make_shared<bool>(false);
        scenes->LoadScene(sceneReference.ScenePath(), 0, LoadingType::None, [loaded] { *loaded = true; });
        eng::RoutineWait open = eng::WaitUntil([loaded] { return *loaded; });
        co_await std::move(open);
    }
    eng::Routine finish = OnSceneLevelLoaded(type, window);
    co_await std::move(finish);
}

// Runs within the load's turn, once the scene is open. The build hook is awaited first, so the
// shop preview and those told of the load find the hook's work done.
template <class T>
eng::Routine BaseLevelController<T>::OnSceneLevelLoaded(LoadingType type, eng::Handle<LoadingWindow> window) {
    lastLoadingType = type;
    eng::Routine build = LoadLevelAssetsAndConfiguration();
    co_await std::move(build);
    if (ShopPreviewController* preview = ShopPreviewController::Find()) preview->Initialize();
    std::shared_ptr<T> level = currentLevel;
    TellLoaded(level, type);
    // Started but not awaited: the load ends and gives back its ticket while the window may still
    // be on its way out.
    eng::StartRoutine(this, DisappearLoadingWindow(window.get(), LoadingType::OutOnly));
    EventManager::Send(OnLevelLoaded::Create());
}

template <class T> eng::Routine BaseLevelController<T>::LoadLevelAssetsAndConfiguration() {
    co_await eng::NextFrame();
}

template <class T> eng::Routine BaseLevelController<T>::UnLoadLevelAssetsAndConfiguration() {
    co_await eng::NextFrame();
}

// The pointer is wrapped in a handle at once, because the returned routine runs on over later
// frames in which the window may be destroyed.
template <class T>
eng::Routine BaseLevelController<T>::AppearLoadingWindow(LoadingWindow* window, LoadingType type) {
    return LoadingWindow::AppearFor(eng::Handle<LoadingWindow>(window), type);
}

template <class T>
eng::Routine BaseLevelController<T>::DisappearLoadingWindow(LoadingWindow* window, LoadingType type) {
    return LoadingWindow::DisappearFor(eng::Handle<LoadingWindow>(window), type);
}

// The template bodies live in this source file, so a controller for another level type needs its
// own instantiation line here or it will not link.
template class BaseLevelController<LevelData>;
template class BaseLevelController<BonusLevelData>;

// ---- default controller ----

void DefaultLevelController::Initialize() {
    // Called from Awake, so it replaces a scene reference that the copy constructor took over from
    // a clone's source.
    sceneReference = FirstGameScene();
}

std::vector<LevelDataSpawnController*> DefaultLevelController::SpawnControllers() {
    std::vector<LevelDataSpawnController*> out;
    for (auto& h : spawnControllers_)
        if (h) out.push_back(h.get());
    // The search runs only when no remembered spawner is alive. While even one remains, the
    // remembered list is used, and a spawner added since is not in it.
    if (out.empty()) {
        out = gameObject()->engine().FindObjectsOfType<LevelDataSpawnController>();
        std::stable_sort(out.begin(), out.end(),
                         [](const LevelDataSpawnController* a, const LevelDataSpawnController* b) {
                             return a->spawnOrder < b->spawnOrder;
                         });
        spawnControllers_.assign(out.begin(), out.end());
    }
    return out;
}

eng::Routine DefaultLevelController::LoadLevelAssetsAndConfiguration() {
    std::shared_ptr<LevelData> level = currentLevel;
    if (level)
        for (LevelDataSpawnController* spawner : SpawnControllers())
            spawner->Spawn(*level);
    // A bonus level can come through this controller as well, since its data is also LevelData.
    // The event goes out after the spawners have run.
    if (dynamic_cast<const BonusLevelData*>(level.get()))
        EventManager::Send(BonusLevelStartedEvent::Create());
    co_await eng::NextFrame();
}

// Pooled objects are despawned before the spawners destroy what they built. The spawners go in the
// same ascending order as when building, not in reverse.
eng::Routine DefaultLevelController::UnLoadLevelAssetsAndConfiguration() {
    if (auto* pools = Tovan::FindRegistered<GamePlayPoolSystem>()) pools->DespawnAll();
    for (LevelDataSpawnController* spawner : SpawnControllers())
        spawner->Despawn();
    co_await eng::NextFrame();
}

void BonusLevelController::Initialize() {
    sceneReference = FirstGameScene();
}

} // namespace game
