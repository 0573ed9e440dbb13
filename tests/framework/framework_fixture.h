/*
 * Gives a framework test an engine of its own over a private data folder. The constructor sets the
 * data path and reloads the preferences before it builds the engine, and provides the game seams
 * last; the destructor drops the engine before it resets the framework state.
 */
#pragma once
// A fresh engine, framework state and data folder per test; Restart() simulates the
// app being closed and opened again (what reached the disk survives, nothing else).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "game/flow/game_seams.h"
#include "game/framework/framework_state.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest() {
        // Process id plus counter keep parallel test processes, and fixtures within one process,
        // from sharing a folder.
        static std::atomic<int> counter{0};
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("tidyup_framework_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        eng::SetPersistentDataPath(dataDir_);
        eng::Preferences::Instance().Reload();
        game::ResetFrameworkState();
        engine_ = std::make_unique<eng::Engine>();
        game::ProvideGameSeams();
    }

    ~FrameworkTest() override {
        engine_.reset();
        game::ResetFrameworkState();
        eng::SetPersistentDataPath({});
        eng::Preferences::Instance().Reload();
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Pointers into the old engine dangle after this, so systems and objects must be looked up
    // again.
    void Restart() {
        engine_.reset();
        game::ResetFrameworkState();
        eng::Preferences::Instance().Reload();
        engine_ = std::make_unique<eng::Engine>();
        game::ProvideGameSeams();
    }

    eng::Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<eng::Engine> engine_;
};
