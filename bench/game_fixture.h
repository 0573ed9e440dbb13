#pragma once
// The shipped game as the benchmarks play it.
//
// A temporary assets folder mirrors the shipped one and adds synthetic levels made
// from the biggest fridge level (Level_016): its boxes repeated k times side by side,
// so the level has k times the cells and its baskets hold k times the objects. They
// are benchmark fixtures only and never ship. Each GameSession starts from a fresh
// process state and an empty data folder, boots the game on its own engine and plays
// a scenario through the scripted driver; `FillFromLayout` then puts every object of
// the level's solution into its boxes at once, which is how a filled level looks.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boxes/base_box_grid.h"
#include "game/config/config_vars.h"
#include "game/debug/script_driver.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/template_builders.h"
#include "game/framework/camera_system.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"

namespace bench_fixture {

namespace fs = std::filesystem;

// Level ids of the synthetic levels, by content factor.
inline int SyntheticId(int k) {
    return 9000 + k;
}
inline const int kFactors[] = {1, 4, 16};

inline nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Level_016 with its boxes (and their part of the solution) repeated k times: copy i
// stands i fridge-widths to the side, rows of four copies one fridge-height apart.
inline nlohmann::json SyntheticLevel(const nlohmann::json& base, int k) {
    nlohmann::json level = base;
    level["id"] = SyntheticId(k);
    nlohmann::json& boxes = level["BoxDatas"];
    nlohmann::json& floors = level["floorList"][0]["floors"];
    const nlohmann::json baseBoxes = boxes, baseFloors = floors;
    for (int i = 1; i < k; ++i) {
        const float columns[4] = {0, 2.6f, -2.6f, 5.2f};
        const float dx = columns[i % 4], dy = 3.8f * float(i / 4);
        size_t b = 0;
        for (const auto& floor : baseFloors)
            for (const auto& fb : floor["floorBoxes"]) {
                nlohmann::json box = baseBoxes[b++];
                box["Prefab"] = fb["box"];
                box["isDefaultBox"] = false;
                box["TransformData"]["position"]["x"] =
                    box["TransformData"]["position"]["x"].get<float>() + dx;
                box["TransformData"]["position"]["y"] =
                    box["TransformData"]["position"]["y"].get<float>() + dy;
                boxes.push_back(box);
                nlohmann::json copy = fb;
                copy["isDefaultBox"] = false;
                copy["transformData"] = box["TransformData"];
                floors.push_back({{"floorBoxes", nlohmann::json::array({copy})}, {"extraY", 0}});
            }
    }
    for (auto& basket : level["BasketObjects"])
        basket["CorrespondingObjectLevelCount"] = basket["CorrespondingObjectLevelCount"].get<int>() * k;
    return level;
}

// The assets folder the benchmarks run on, made once per process and removed at exit.
class Content {
public:
    static Content& Get() {
        static Content content;
        return content;
    }
    const fs::path& root() const { return root_; }
    // Level numbers in the main list.
    int NumberOf(int id) const {
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id) return int(i) + 1;
        return 0;
    }
    const std::string& levelList() const { return list_; }

private:
    Content() {
        const fs::path shipped = TIDYUP_DEFAULT_ASSETS_DIR;
        root_ = fs::temp_directory_path() / ("tidyup_bench_assets_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Levels");
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(shipped / "Levels"))
            fs::create_symlink(entry.path(), root_ / "Levels" / entry.path().filename());
        const nlohmann::json base = ReadJson(shipped / "Levels" / "Level_016.json");
        for (int k : kFactors)
            std::ofstream(root_ / "Levels" / ("Level_" + std::to_string(SyntheticId(k)) + ".json"))
                << SyntheticLevel(base, k).dump(1);
        list_ = ReadJson(shipped / "remote" / "default_remote.json")["level_ids3"].get<std::string>();
        for (int k : kFactors)
            list_ += "," + std::to_string(SyntheticId(k));
        std::stringstream ss(list_);
        for (std::string id; std::getline(ss, id, ',');)
            ids_.push_back(std::stoi(id));
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
    std::string list_;
    std::vector<int> ids_;
};

inline void ResetProcess() {
    game::ResetFrameworkState();
    eng::services::ResetToLocalStandIns();
    game::ConfigVars::ResetInstance();
    eng::Input::Reset();
}

// One boot of the game on its own engine, with an empty data folder.
class GameSession {
public:
    // `synthetic`: the assets with the synthetic levels; otherwise the shipped ones alone.
    explicit GameSession(bool synthetic = true) {
        data_ = fs::temp_directory_path() / ("tidyup_bench_data_" + std::to_string(getpid()));
        fs::remove_all(data_);
        eng::SetPersistentDataPath(data_);
        eng::Preferences::Instance().Reload();
        ResetProcess();
        eng::Assets::SetRoot(synthetic ? Content::Get().root() : fs::path(TIDYUP_DEFAULT_ASSETS_DIR));
        game::GameBoot::StartServices({}, nullptr);
        if (auto* remote = dynamic_cast<eng::services::LocalRemoteValueStore*>(
                &eng::services::RemoteValueStore::GetInstance());
            remote && synthetic)
            remote->SetValue("level_ids3", Content::Get().levelList());
        engine_ = std::make_unique<eng::Engine>();
        boot_ = std::make_unique<game::GameBoot>(*engine_);
    }
    ~GameSession() {
        driver_.reset();
        boot_.reset();
        engine_.reset();
        ResetProcess();
        std::error_code ec;
        fs::remove_all(data_, ec);
        eng::SetPersistentDataPath({});
        eng::Preferences::Instance().Reload();
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    eng::Engine& engine() { return *engine_; }

    // Loads the boot scene; frames are up to the caller.
    void Boot() {
        if (!booted_) boot_->Start();
        booted_ = true;
    }
    // Boots (unless done) with `step` as one frame and runs until the first level is up.
    bool Start(std::function<bool()> step) {
        Boot();
        driver_ = std::make_unique<game::ScriptDriver>(*engine_, std::move(step), out_, err_);
        return driver_->WaitForFirstLevel();
    }
    // Script lines, one command each; false with the driver's complaints when one failed.
    bool Play(const std::string& script, std::string* why) {
        game::DriveScript parsed = game::ParseDriveScript(script);
        if (!parsed.ok()) {
            *why = parsed.error;
            return false;
        }
        const int before = driver_->failures();
        driver_->Run(parsed.commands);
        if (driver_->failures() == before) return true;
        *why = err_.str();
        return false;
    }

    // Every object of the current level's first layout, in its cells of its box; the
    // copies lie still. Returns the number of objects put in.
    int FillFromLayout() {
        auto* levels = game::Tovan::FindRegistered<game::LevelSystem>();
        std::shared_ptr<game::LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
        auto* spawner = engine_->FindObjectOfType<game::BoxSpawnController>();
        std::shared_ptr<game::SceneTemplates> lib = game::SceneTemplates::Current();
        if (!level || !spawner || !lib || level->floorList.empty()) return 0;
        const auto& boxes = spawner->SpawnedBoxes();
        size_t k = 0;
        int placed = 0;
        for (const auto& floor : level->floorList[0].floors)
            for (const auto& fb : floor.floorBoxes) {
                game::BaseBoxGrid* grid = k < boxes.size() ? boxes[k].get() : nullptr;
                ++k;
                if (!grid) continue;
                eng::Transform* at = grid->transform();
                for (const auto& o : fb.objectsInBox) {
                    const eng::GameObject* prefab = lib->Object(o.basketObject);
                    if (!prefab) continue;
                    eng::GameObject* copy = engine_->Instantiate(prefab, at);
                    copy->transform()->SetLocalPosition(o.transformData.position);
                    for (auto* body : copy->GetComponentsInChildren<eng::Rigidbody>(true))
                        body->SetKinematic(true);
                    ++placed;
                }
            }
        return placed;
    }

    // Moves the main camera back along its view until every box's bounds are on screen.
    void FrameAllBoxes() {
        auto* cameras = game::Tovan::FindRegistered<game::CameraSystem>();
        eng::Camera* cam = cameras ? cameras->MainCamera() : nullptr;
        auto* spawner = engine_->FindObjectOfType<game::BoxSpawnController>();
        if (!cam || !spawner) return;
        auto visible = [&] {
            for (const auto& h : spawner->SpawnedBoxes())
                if (game::BaseBoxGrid* g = h.get())
                    for (eng::MeshRenderer* r : g->GetComponentsInChildren<eng::MeshRenderer>()) {
                        const eng::Bounds b = r->bounds();
                        for (int c = 0; c < 8; ++c) {
                            const eng::Vec3 p((c & 1) ? b.max().x : b.min().x,
                                              (c & 2) ? b.max().y : b.min().y,
                                              (c & 4) ? b.max().z : b.min().z);
                            const eng::Vec3 v = cam->WorldToViewportPoint(p);
                            if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
                        }
                    }
            return true;
        };
        eng::Transform* t = cam->transform();
        for (int i = 0; i < 60 && !visible(); ++i)
            t->SetPosition(t->position() - t->forward() * 0.5f);
    }

private:
    fs::path data_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<game::GameBoot> boot_;
    bool booted_ = false;
    std::ostringstream out_, err_;
    std::unique_ptr<game::ScriptDriver> driver_;
};

// The scenarios the frame benchmarks measure: where the game is and what a player sees.
struct Scenario {
    const char* name;
    int levelId;
    bool filled;
    bool frameAll;     // pull the camera back over every box (synthetic levels)
    bool shop = false; // the skin shop open over the level, with its 3-D preview
};
inline const Scenario kLevel1{"Level_001", 1, false, false};
inline const Scenario kLevel1Shop{"Level_001_shop", 1, false, false, true};
inline const Scenario kLevel16{"Level_016", 16, false, false};
inline const Scenario kFilled161{"Level_161_filled", 161, true, false};
inline Scenario Synthetic(int k) {
    static std::string names[17];
    if (names[k].empty()) names[k] = "Synthetic_" + std::to_string(k) + "x_filled";
    return {names[k].c_str(), SyntheticId(k), true, true};
}

// Plays the scenario on a started session: the level, the play button, the fridge door
// open, a second of play, then the fill. False with a reason when the game did not get there.
inline bool Reach(GameSession& s, const Scenario& sc, std::string* why) {
    std::string script;
    const int number = Content::Get().NumberOf(sc.levelId);
    if (number == 0) {
        *why = "level " + std::to_string(sc.levelId) + " is not in the list";
        return false;
    }
    if (number != 1) script += "level " + std::to_string(number) + "\n";
    auto* levels = game::Tovan::FindRegistered<game::LevelSystem>();
    if (!s.Play(script, why)) return false;
    std::shared_ptr<game::LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    if (!level || level->id != sc.levelId) {
        *why = "level " + std::to_string(sc.levelId) + " did not load";
        return false;
    }
    if (!s.Play("button PlayButton\n", why)) return false;
    // Rooms without a fridge have no door to open.
    if (level->setupType == game::SetupType::Fridge && !s.Play("button Door\n", why)) return false;
    if (!s.Play("wait 1\n", why)) return false;
    if (sc.filled && s.FillFromLayout() == 0) {
        *why = "nothing to fill in";
        return false;
    }
    if (sc.frameAll) s.FrameAllBoxes();
    if (sc.shop && !s.Play("button ShopButton\nwait 1\n", why)) return false;
    return s.Play("frames 10\n", why);
}

} // namespace bench_fixture
