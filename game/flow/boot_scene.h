#pragma once
// The game's start: the boot scene with the locator's object and every system on it,
// the cameras, the interface event system, the input canvas, push notifications, the
// review prompt and, when the app provides them, the tester's tools; and the scenes the
// scene system loads on top of it (the interface, the main menu and the game scene
// with the level spawners).
//
//     eng::Engine engine;
//     game::GameBoot boot(engine);
//     boot.Start();            // loads "Scenes/Boot"; the systems start in that frame
//     engine.RunFrames(120);   // the main menu shows, the first level loads

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace game {

class SceneTemplates;
class LevelContent;

class GameBoot {
public:
    static constexpr const char* kBootScene = "Scenes/Boot";
    static constexpr const char* kFrameworkObject = "Framework";
    static constexpr const char* kMainCameraName = "Main Camera";
    static constexpr const char* kUICameraName = "UI Camera";
    static constexpr const char* kInputCanvasName = "InputCanvas";
    static constexpr const char* kLevelHostName = "Level";
    // Interface objects live on this layer; the main camera leaves it out.
    static constexpr int kUILayer = 5;

    explicit GameBoot(eng::Engine& engine);
    // Lets go of the scene templates, which hold the engine; so it goes before the engine.
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    // Applies the app's service options ("--remote FILE", "--ads SPEC") in order, then fills
    // the remote keys still unset from the shipped defaults. False with `error` on a bad option.
    static bool StartServices(const std::vector<std::pair<std::string, std::string>>& options,
                              std::string* error);

    // Registers the boot scene and the scenes of the scene settings.
    void RegisterScenes();
    // Registers the scenes when not done yet and loads the boot scene.
    void Start();

    eng::Engine& engine() const { return engine_; }

private:
    void BuildBoot();
    void BuildGame();
    static void BuildCameras(eng::Engine& engine);
    static void BuildEventSystem(eng::Engine& engine);
    static void BuildInputCanvas(eng::Engine& engine);
    // Push notifications and the review prompt.
    static void BuildPublishing(eng::Engine& engine);

    eng::Engine& engine_;
    bool registered_ = false;
    std::shared_ptr<LevelContent> content_;
    std::shared_ptr<SceneTemplates> templates_;
};

} // namespace game
