/*
 * Loads and replaces the game's scenes and reports each load and unload as events. Scene lists
 * come from a settings asset unless already set; Start opens the permanent scenes, then has the
 * level progress open the first level at the end of the frame. LoadScene runs PlainLoad, alone or
 * inside FramedLoad, which puts the loading window around it. Loads may overlap: they share
 * activeScenes, the ordered list of scenes opened this way, and loadingOperations, which holds
 * back callbacks until no load is still running.
 */
#include "game/framework/scene_system.h"

#include <algorithm>

#include "game/framework/game_wide.h"
#include "game/framework/level_progress_seam.h"
#include "game/framework/window_system.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/json/json.h"

namespace game {

namespace {

// The names given in Fields are the keys used in the settings asset, so the two must change
// together.
struct SceneSettings {
    std::vector<std::string> permanentScenes;
    std::string initialScene;
    std::vector<std::string> gameScenes;
    bool makeLastAdditiveSceneActive = false;
    template <class V> void Fields(V& v) {
        v("permanentScenes", permanentScenes);
        v("initialScene", initialScene);
        v("gameScenes", gameScenes);
        v("makeLastAdditiveSceneActive", makeLastAdditiveSceneActive);
    }
};

std::vector<SceneReference> References(const std::vector<std::string>& paths) {
    std::vector<SceneReference> out;
    for (const auto& p : paths)
        out.push_back({p});
    return out;
}

} // namespace

// Cuts the folders first, then the last extension: "Scenes/Level.01.unity" gives "Level.01". Dots
// in folder names do not matter, and a name that starts with its only dot is kept whole.
std::string SceneSystem::SceneName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void SceneSystem::Initialize() {
    // The asset is read only when all three are empty; setting any one of them means the asset,
    // including its makeLastAdditiveSceneActive, is ignored.
    if (permanentScenes.empty() && gameScenes.empty() && initialScene.scenePath.empty()) {
        SceneSettings settings;
        auto asset = eng::Assets::Load<eng::TextAsset>(kSettingsAddress);
        if (const eng::TextAsset* text = asset.asset()) {
            eng::JsonReadResult r = eng::JsonRead(text->text, settings);
            if (!r.ok())
                eng::Log::ErrorF("The scene lists in '{0}' could not be read: {1}", kSettingsAddress,
                                 r.error);
        }
        // The text pointer must not be used past this point; the lists below are built from the
        // strings in `settings`.
        asset.Release();
        permanentScenes = References(settings.permanentScenes);
        initialScene = {settings.initialScene};
        gameScenes = References(settings.gameScenes);
        makeLastAdditiveSceneActive = settings.makeLastAdditiveSceneActive;
    }
    eng::Engine& engine = gameObject()->engine();
    eng::Handle<eng::Object> self(this);
    // The closures capture a bare `this`, so the returned ids are kept for DeInitialize to remove
    // the listeners.
    loadedListener_ =
        engine.AddSceneLoadedListener([this](eng::Scene& s) { OnEngineSceneLoaded(s.name()); }, self);
    unloadedListener_ =
        engine.AddSceneUnloadedListener([this](eng::Scene& s) { OnEngineSceneUnloaded(s.name()); }, self);
}

void SceneSystem::DeInitialize() {
    eng::Engine& engine = gameObject()->engine();
    engine.RemoveSceneListener(loadedListener_);
    engine.RemoveSceneListener(unloadedListener_);
    loadedListener_ = unloadedListener_ = 0;
}

// Permanent scenes are not entered in activeScenes, so a later load at index 0 does not unload
// them.
void SceneSystem::Start() {
    eng::Engine& engine = gameObject()->engine();
    // Directly, in list order: the permanent scenes are there before anything else runs.
    for (const auto& scene : permanentScenes)
        if (!IsSceneOpen(scene) && IsSceneValid(scene))
            engine.LoadScene(ResolvePath(scene), eng::LoadSceneMode::Additive);
    eng::StartRoutine(this, OpenFirstLevelAtEndOfFrame());
}

eng::Routine SceneSystem::OpenFirstLevelAtEndOfFrame() {
    co_await eng::EndOfFrame();
    Seams::Get<ILevelProgress>().OpenSessionFirstLevel();
}

// Returns before the load is done; only the callback tells of its end. With LoadingType::None an
// invalid scene is logged and the callback is not called, while the framed load calls it in that
// case too.
void SceneSystem::LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                            std::function<void()> OnSceneLoaded) {
    if (loadingType == LoadingType::None)
        eng::StartRoutine(this, PlainLoad(sceneName, sceneOrderIndex, std::move(OnSceneLoaded)));
    else
        eng::StartRoutine(this,
                          FramedLoad(sceneName, sceneOrderIndex, loadingType, std::move(OnSceneLoaded)));
}

void SceneSystem::LoadGameScene() {
    if (gameScenes.empty()) {
        eng::Log::Error("The scene system has no game scene to load");
        return;
    }
    // Index 0 replaces every scene in activeScenes, not just the first.
    LoadScene(gameScenes.front(), 0, LoadingType::InAndOut, nullptr);
}

void SceneSystem::LoadInitialScene() {
    LoadScene(initialScene, 0, LoadingType::OutOnly, nullptr);
}

// The parameters are taken by value because the routine goes on after the caller's strings may be
// gone.
eng::Routine SceneSystem::PlainLoad(std::string sceneName, int sceneOrderIndex,
                                    std::function<void()> OnSceneLoaded) {
    if (!IsSceneValid(sceneName)) {
        eng::Log::Warning(sceneName + " is not a valid scene!");
        co_return;
    }
    eng::Engine& engine = gameObject()->engine();

    // Everything at or after the index is replaced, the last one first.
    if (sceneOrderIndex >= 0 && size_t(sceneOrderIndex) < activeScenes.size() &&
        IsSceneOpen(activeScenes[size_t(sceneOrderIndex)])) {
        // With {Hub, A, B} and index 1, B is unloaded, then A, and the new scene is appended,
        // giving {Hub, New}. An index equal to the size, or a negative one, unloads nothing and
        // just adds the scene on top.
        for (int i = int(activeScenes.size()) - 1; i >= sceneOrderIndex; --i) {
            if (size_t(i) >= activeScenes.size()) continue; // another load changed the list meanwhile
            std::string name = activeScenes[size_t(i)];
            // The flag is shared with the engine's callback, so it stays valid even if this
            // routine ends first.
            auto unloaded = std::make_shared<bool>(false);
            engine.UnloadSceneAsync(ResolvePath(name), [unloaded](bool) { *unloaded = true; });
            // Removed before the wait, so that another load running meanwhile does not pick the
            // same entry to unload. `name` is a copy for this reason.
            activeScenes.erase(std::find(activeScenes.begin(), activeScenes.end(), name));
            eng::RoutineWait wait = eng::WaitUntil([unloaded] { return *unloaded; });
            co_await std::move(wait);
        }
    }

    auto op = std::make_shared<LoadOperation>();
    op->scene = sceneName;
    // Listed before the engine starts loading, so other loads about to call back already wait for
    // this one.
    loadingOperations.push_back(op);
    engine.LoadSceneAsync(ResolvePath(sceneName), eng::LoadSceneMode::Additive,
                          [op](eng::Scene*) { op->isDone = true; });
    {
        // Closures that own values are made outside the co_await, which mishandles them.
        eng::RoutineWait wait = eng::WaitUntil([op] { return op->isDone; });
        co_await std::move(wait);
    }

    std::erase(loadingOperations, op);
    // The name is stored as the caller gave it, path or bare name; ResolvePath and IsSceneOpen
    // accept both.
    activeScenes.push_back(sceneName);
    if (makeLastAdditiveSceneActive) engine.SetActiveScene(engine.GetSceneByName(ResolvePath(sceneName)));

    // Callbacks never see a half-loaded set of scenes.
    co_await eng::WaitUntil([this] {
        // If A finishes while B is loading, A's callback waits for B. Finished operations count as
        // done even before their routine removes them, and an empty list passes at once, so a lone
        // load is not held up.
        return std::all_of(loadingOperations.begin(), loadingOperations.end(),
                           [](const auto& o) { return o->isDone; });
    });
    if (OnSceneLoaded) OnSceneLoaded();
}

eng::Routine SceneSystem::FramedLoad(std::string sceneName, int sceneOrderIndex, LoadingType loadingType,
                                     std::function<void()> OnSceneLoaded) {
    co_await eng::EndOfFrame();
    // Held through a handle, not a raw pointer, because several waits lie between showing the
    // window and hiding it.
    eng::Handle<LoadingWindow> window(Tovan::GetSystem<WindowSystem>()->ForceGet<LoadingWindow>());
    eng::Routine appear = AppearLoadingWindow(window.get(), loadingType);
    co_await std::move(appear);
    // Checked here as well, because PlainLoad leaves without calling back when the scene is
    // invalid.
    if (IsSceneValid(sceneName)) {
        eng::Routine load = PlainLoad(sceneName, sceneOrderIndex, std::move(OnSceneLoaded));
        co_await std::move(load);
    } else {
        // The overlay is up: whoever waits on this load must still hear of its end.
        eng::Log::Error(sceneName + " is not a valid scene!");
        if (OnSceneLoaded) OnSceneLoaded();
    }
    // PlainLoad has already run the callback by now, so its work happens while the window is still
    // up.
    eng::Routine disappear = DisappearLoadingWindow(window.get(), loadingType);
    co_await std::move(disappear);
}

eng::Routine SceneSystem::AppearLoadingWindow(LoadingWindow* window, LoadingType type) {
    return LoadingWindow::AppearFor(eng::Handle<LoadingWindow>(window), type);
}

eng::Routine SceneSystem::DisappearLoadingWindow(LoadingWindow* window, LoadingType type) {
    return LoadingWindow::DisappearFor(eng::Handle<LoadingWindow>(window), type);
}

// An exact registered name wins; otherwise the first registered path with that bare name is used,
// so "Main" can find "Scenes/Main.unity". Empty means the scene is unknown, which is what
// IsSceneValid tests.
std::string SceneSystem::ResolvePath(const std::string& scene) const {
    if (scene.empty()) return {};
    eng::Engine& engine = gameObject()->engine();
    if (engine.HasScene(scene)) return scene;
    for (const std::string& path : engine.registeredScenes())
        if (SceneName(path) == scene) return path;
    return {};
}

// Asks the engine, not activeScenes, so permanent scenes count as open too.
bool SceneSystem::IsSceneOpen(const std::string& scene) const {
    if (scene.empty()) return false;
    for (const eng::Scene* s : gameObject()->engine().loadedScenes())
        if (s->name() == scene || SceneName(s->name()) == scene) return true;
    return false;
}

bool SceneSystem::IsSceneValid(const std::string& scene) const {
    return !ResolvePath(scene).empty();
}

// Compares the whole text with no bare-name match, so gameScenes must spell a scene as the engine
// names it for the game scene events to be sent.
bool SceneSystem::IsGameScene(const std::string& path) const {
    return std::any_of(gameScenes.begin(), gameScenes.end(),
                       [&](const SceneReference& r) { return r.scenePath == path; });
}

// For a game scene the specific event goes out before the general one, and listeners of
// SceneLoadedEvent hear of it as well.
void SceneSystem::OnEngineSceneLoaded(const std::string& path) {
    if (IsGameScene(path)) EventManager::Send(GameSceneLoadedEvent::Create(path));
    EventManager::Send(SceneLoadedEvent::Create(path));
}

void SceneSystem::OnEngineSceneUnloaded(const std::string& path) {
    if (IsGameScene(path)) EventManager::Send(GameSceneUnloadedEvent::Create(path));
    EventManager::Send(SceneUnloadedEvent::Create(path));
}

void GameSceneTest::Start() {
    eng::StartRoutine(this, Run());
}

eng::Routine GameSceneTest::Run() {
    co_await eng::WaitSeconds(kWaitSeconds);
    // The system is looked up after the wait and may be absent, in which case nothing is loaded.
    if (auto* scenes = Tovan::GetSystem<SceneSystem>()) scenes->LoadGameScene();
}

} // namespace game
