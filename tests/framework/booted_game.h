#pragma once
// The real game booted in process on a data folder of its own, for tests that drive the
// whole game rather than one system.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "game/config/config_vars.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/framework_state.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

namespace tidyup_test {

// What the game keeps per process from one boot to the next.
inline void ResetGameProcess() {
    game::ResetFrameworkState();
    eng::services::ResetToLocalStandIns();
    game::ConfigVars::ResetInstance();
    eng::Input::Reset();
}

// A fresh data folder and the shipped assets, with the process-wide state cleared when
// made and again when gone.
class FreshGameProcess {
public:
    explicit FreshGameProcess(const std::string& tag) {
        static int counter = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("tidyup_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        eng::SetPersistentDataPath(dataDir_);
        eng::Preferences::Instance().Reload();
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        ResetGameProcess();
    }
    ~FreshGameProcess() {
        ResetGameProcess();
        eng::SetPersistentDataPath({});
        eng::Preferences::Instance().Reload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    FreshGameProcess(const FreshGameProcess&) = delete;
    FreshGameProcess& operator=(const FreshGameProcess&) = delete;
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
};

// An engine with the game's boot on it, not yet started.
class BootedGameTest : public ::testing::Test {
protected:
    explicit BootedGameTest(std::string tag) : tag_(std::move(tag)) {}
    void SetUp() override {
        process_ = std::make_unique<FreshGameProcess>(tag_);
        engine_ = std::make_unique<eng::Engine>();
        boot_ = std::make_unique<game::GameBoot>(*engine_);
    }
    void TearDown() override {
        boot_.reset();
        engine_.reset();
        process_.reset();
    }
    void Frames(int n) { engine_->RunFrames(n, 1.0f / 60.0f); }
    const std::filesystem::path& dataDir() const { return process_->dataDir(); }

    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<game::GameBoot> boot_;

private:
    std::string tag_;
    std::unique_ptr<FreshGameProcess> process_;
};

} // namespace tidyup_test
