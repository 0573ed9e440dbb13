#pragma once
// Loads the game's scenes additively on top of the boot scene: the permanent scenes
// once at start, and the game scene the level controllers need, optionally framed by
// the loading window. At the end of its first frame it opens the session's first level.
//
// Scenes are C++ builders registered with the engine by path ("Scenes/Game"); a scene's
// name is its path's last part without extension ("Game").

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/window_loading.h"
#include "platform/routine/routine.h"

namespace game {

// A scene by its path; reads as the path.
struct SceneReference {
    std::string scenePath;

    const std::string& ScenePath() const { return scenePath; }
    operator const std::string&() const { return scenePath; }
    template <class V> void Fields(V& v) { v("scenePath", scenePath); }
};

// Each carries the scene's path.
struct GameSceneLoadedEvent : Event<GameSceneLoadedEvent> {
    std::string Scene;
};
struct SceneLoadedEvent : Event<SceneLoadedEvent> {
    std::string Scene;
};
struct GameSceneUnloadedEvent : Event<GameSceneUnloadedEvent> {
    std::string Scene;
};
struct SceneUnloadedEvent : Event<SceneUnloadedEvent> {
    std::string Scene;
};

class ISceneSystem {
public:
    virtual ~ISceneSystem() = default;
    virtual const std::vector<SceneReference>& GameScenes() const = 0;
    virtual void LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                           std::function<void()> OnSceneLoaded) = 0;
    virtual bool IsSceneOpen(const std::string& scene) const = 0;
    virtual bool IsSceneValid(const std::string& scene) const = 0;
};

class SceneSystem : public BaseSystem<SceneSystem>, public ISceneSystem, public ILoadingApperable {
public:
    static constexpr const char* kSettingsAddress = "Settings/SceneSettings";

    // ---- editor values; when every list is empty at start they come from the settings asset
    std::vector<SceneReference> permanentScenes;
    SceneReference initialScene;
    std::vector<SceneReference> gameScenes;
    bool makeLastAdditiveSceneActive = false;

    const std::vector<SceneReference>& GameScenes() const override { return gameScenes; }
    // Framed by the loading window unless the type is None. An invalid name loads nothing:
    // unframed, a warning and no callback; framed, an error, and the callback still runs
    // and the window still goes, so nothing waits for ever.
    void LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                   std::function<void()> OnSceneLoaded) override;
    void LoadGameScene();
    void LoadInitialScene();
    // Some loaded scene has that name or path.
    bool IsSceneOpen(const std::string& scene) const override;
    // Some registered scene has that path, or that name.
    bool IsSceneValid(const std::string& scene) const override;

    eng::Routine AppearLoadingWindow(LoadingWindow* window, LoadingType type) override;
    eng::Routine DisappearLoadingWindow(LoadingWindow* window, LoadingType type) override;

    // Scenes loaded through LoadScene, in load order; a position is a scene order index.
    const std::vector<std::string>& ActiveScenes() const { return activeScenes; }
    size_t LoadingOperationCount() const { return loadingOperations.size(); }

    // The path, name or file name as given.
    static std::string SceneName(const std::string& path);

protected:
    void Initialize() override;
    void DeInitialize() override;
    void Start() override;

private:
    struct LoadOperation {
        std::string scene;
        bool isDone = false;
    };

    eng::Routine PlainLoad(std::string sceneName, int sceneOrderIndex, std::function<void()> OnSceneLoaded);
    eng::Routine FramedLoad(std::string sceneName, int sceneOrderIndex, LoadingType loadingType,
                            std::function<void()> OnSceneLoaded);
    eng::Routine OpenFirstLevelAtEndOfFrame();
    // The registered path a name or path stands for; empty when none.
    std::string ResolvePath(const std::string& scene) const;
    bool IsGameScene(const std::string& path) const;
    void OnEngineSceneLoaded(const std::string& path);
    void OnEngineSceneUnloaded(const std::string& path);

    std::vector<std::shared_ptr<LoadOperation>> loadingOperations;
    std::vector<std::string> activeScenes;
    int loadedListener_ = 0;
    int unloadedListener_ = 0;
};

// An example of the pattern: waits 5 s after it starts, then loads the game scene.
class GameSceneTest : public eng::Component {
public:
    ENG_CLONEABLE(GameSceneTest)
    static constexpr float kWaitSeconds = 5.0f;

protected:
    void Start() override;

private:
    eng::Routine Run();
};

} // namespace game
